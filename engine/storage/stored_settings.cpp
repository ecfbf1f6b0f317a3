#include "engine/storage/stored_settings.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace Engine {

nlohmann::json StoredValuesToJson(const StoredValues& values) {
  nlohmann::json ints = nlohmann::json::object();
  for (const auto& [key, value] : values.ints) {
    ints[key] = value;
  }
  nlohmann::json floats = nlohmann::json::object();
  for (const auto& [key, value] : values.floats) {
    // Widening to double keeps every float exact: it reads back as the same float.
    floats[key] = static_cast<double>(value);
  }
  return nlohmann::json{{"ints", std::move(ints)}, {"floats", std::move(floats)}};
}

namespace {

// A whole number written as a float (8.0): the stored form of an int edited by hand or by
// another program. It fits when it is exactly a 32-bit integer.
bool IsWholeFloatInt(const nlohmann::json& value) {
  if (!value.is_number_float()) return false;
  const double v = value.get<double>();
  return std::isfinite(v) && v == std::trunc(v) && v >= std::numeric_limits<int>::min() &&
         v <= std::numeric_limits<int>::max();
}

bool FitsInt(const nlohmann::json& value) {
  if (IsWholeFloatInt(value)) return true;
  if (!value.is_number_integer()) return false;
  if (value.is_number_unsigned())
    return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  const auto v = value.get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Checked in double first: narrowing a double beyond the float range is undefined.
bool FitsFloat(const nlohmann::json& value) {
  return value.is_number() && std::isfinite(value.get<double>()) &&
         std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
}

// A bad key's text may be invalid UTF-8: replaced in the message rather than thrown on.
std::string StoredText(const nlohmann::json& json) {
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string StoredName(const char* member, const std::string& key) {
  return "\"" + std::string(member) + "\"." + StoredText(nlohmann::json(key));
}

// Adds one member's value to out when it fits; otherwise describes it in notes.
template <class T>
void ReadValue(const char* member, const std::string& key, const nlohmann::json& value,
               std::map<std::string, T, std::less<>>& out, std::vector<std::string>* notes) {
  if constexpr (std::is_same_v<T, int>) {
    if (!FitsInt(value)) {
      if (notes)
        notes->push_back("dropped " + StoredName(member, key) + " must be a 32-bit integer, found " +
                         StoredText(value));
      return;
    }
    if (IsWholeFloatInt(value)) {
      const int whole = static_cast<int>(value.get<double>());
      if (notes)
        notes->push_back("read " + StoredName(member, key) + " " + StoredText(value) + " as the integer " +
                         std::to_string(whole));
      out.insert_or_assign(key, whole);
      return;
    }
    out.insert_or_assign(key, value.get<int>());
  } else {
    if (!FitsFloat(value)) {
      if (notes)
        notes->push_back("dropped " + StoredName(member, key) + " must be a finite number, found " + StoredText(value));
      return;
    }
    out.insert_or_assign(key, static_cast<float>(value.get<double>()));
  }
}

template <class T>
void ReadMember(const nlohmann::json& document, const char* member, std::map<std::string, T, std::less<>>& out,
                std::vector<std::string>* notes) {
  const auto found = document.find(member);
  if (found == document.end()) return;
  if (!found->is_object()) {
    if (notes)
      notes->push_back("dropped \"" + std::string(member) + "\" must be an object, found " + StoredText(*found));
    return;
  }
  for (const auto& [key, value] : found->items()) ReadValue(member, key, value, out, notes);
}

// The lexical pieces of a damaged text, as the salvage sees them.
struct Token {
  enum Kind { String, Number, Word, Punct, Other } kind;
  std::string_view text;
};

// Cuts text into tokens without judging their order. A string runs to its closing quote
// (escapes honoured); one cut off by the end of the text is left out.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  const auto isNumberChar = [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  };
  while (i < text.size()) {
    const char c = text[i];
    const std::size_t start = i;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++i;
    } else if (c == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      if (i >= text.size()) break;
      ++i;
      tokens.push_back({Token::String, text.substr(start, i - start)});
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      while (i < text.size() && isNumberChar(text[i])) ++i;
      tokens.push_back({Token::Number, text.substr(start, i - start)});
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
      tokens.push_back({Token::Word, text.substr(start, i - start)});
    } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
      ++i;
      tokens.push_back({Token::Punct, text.substr(start, 1)});
    } else {
      ++i;
      tokens.push_back({Token::Other, text.substr(start, 1)});
    }
  }
  return tokens;
}

bool Is(const std::vector<Token>& tokens, std::size_t i, std::string_view punct) {
  return i < tokens.size() && tokens[i].kind == Token::Punct && tokens[i].text == punct;
}

// The JSON value of one token, or a discarded value when it is not whole JSON on its own.
nlohmann::json ValueOf(const Token& token) {
  try {
    return nlohmann::json::parse(token.text);
  } catch (const nlohmann::json::exception&) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

}  // namespace

namespace {

// The pairs a scan from the start of text finds (see SalvageStoredValues).
StoredValues ScanPairs(std::string_view text, std::vector<std::string>* notes) {
  const std::vector<Token> tokens = Tokenize(text);
  StoredValues salvaged;
  enum class Member { None, Ints, Floats } member = Member::None;
  int depth = 0;
  int memberDepth = 0;  // the depth of the pairs of the member being read
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.kind == Token::Punct) {
      if (token.text == "{" || token.text == "[") ++depth;
      if ((token.text == "}" || token.text == "]") && depth > 0) {
        --depth;
        if (depth < memberDepth) member = Member::None;
      }
      continue;
    }
    if (token.kind != Token::String || !Is(tokens, i + 1, ":")) continue;
    const nlohmann::json key = ValueOf(token);
    if (!key.is_string()) continue;  // a key that is itself damaged (say, invalid escapes)
    if (member == Member::None || depth != memberDepth) {
      if (Is(tokens, i + 2, "{") && (key == "ints" || key == "floats")) {
        member = key == "ints" ? Member::Ints : Member::Floats;
        memberDepth = depth + 1;
      }
      continue;
    }
    // A pair counts only when whole: key, colon, one scalar, then a comma or a closing brace.
    // A value cut off by the end of the text has no such follower, and a larger value
    // (an object, an array) is never a stored setting.
    if (i + 2 >= tokens.size() || tokens[i + 2].kind == Token::Punct ||
        !(Is(tokens, i + 3, ",") || Is(tokens, i + 3, "}")))
      continue;
    const char* name = member == Member::Ints ? "ints" : "floats";
    const nlohmann::json value = ValueOf(tokens[i + 2]);
    if (value.is_discarded()) {
      if (notes)
        notes->push_back("dropped " + StoredName(name, key.get<std::string>()) + ": " +
                         std::string(tokens[i + 2].text) + " is not a finite number");
    } else if (member == Member::Ints) {
      ReadValue(name, key.get<std::string>(), value, salvaged.ints, notes);
    } else {
      ReadValue(name, key.get<std::string>(), value, salvaged.floats, notes);
    }
    i += 2;
  }
  return salvaged;
}

}  // namespace

StoredValues SalvageStoredValues(std::string_view text, std::vector<std::string>* notes) {
  StoredValues salvaged = ScanPairs(text, notes);
  // A quote lost before a member (a string value cut open) pairs every later quote wrongly and
  // hides the member's pairs from the scan; each member is scanned again from where its name
  // stands in the text, and what the first scan missed is added.
  for (const std::string_view member : {std::string_view("\"ints\":"), std::string_view("\"floats\":")}) {
    for (size_t at = text.find(member); at != std::string_view::npos; at = text.find(member, at + 1)) {
      const StoredValues again = ScanPairs(std::string("{") + std::string(text.substr(at)), nullptr);
      salvaged.ints.insert(again.ints.begin(), again.ints.end());
      salvaged.floats.insert(again.floats.begin(), again.floats.end());
    }
  }
  return salvaged;
}

bool StoredValuesFromJson(const nlohmann::json& document, StoredValues& values, std::string& error,
                          std::vector<std::string>* notes) {
  if (!document.is_object()) {
    error = std::string("expected a JSON object at the top, found ") + document.type_name();
    return false;
  }
  StoredValues read;
  ReadMember(document, "ints", read.ints, notes);
  ReadMember(document, "floats", read.floats, notes);
  values = std::move(read);
  return true;
}

}  // namespace Engine
