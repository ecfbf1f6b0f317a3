#include "game/content/settings_reader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TessarinFramework::Game::Settings {

namespace Detail {

std::string_view KindName(nlohmann::json::value_t type) {
  using value_t = nlohmann::json::value_t;
  switch (type) {
    case value_t::null:
      return "null";
    case value_t::boolean:
      return "bool";
    case value_t::number_integer:
    case value_t::number_unsigned:
      return "int";
    case value_t::number_float:
      return "number";
    case value_t::string:
      return "string";
    case value_t::array:
      return "list";
    case value_t::object:
      return "object";
    case value_t::binary:
      return "binary";
    case value_t::discarded:
      break;
  }
  return "nothing";
}

std::string JoinKey(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  std::string joined = path;
  joined += '.';
  joined += key;
  return joined;
}

std::string JoinIndex(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string JoinNames(std::span<const std::string_view> names) {
  std::string joined;
  for (const std::string_view name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

void Fail(std::string_view file, const std::string& path, const std::string& what) {
  std::string message(file);
  message += ": ";
  if (!path.empty()) message += path + ": ";
  message += what;
  throw ContentError(message);
}

std::string ExpectedGot(std::string_view expected, nlohmann::json::value_t got) {
  std::string text = "expected ";
  text += expected;
  text += ", got ";
  text += KindName(got);
  return text;
}

double ShortestDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  // The fewest significant digits that read back as the same float (printf, not to_chars:
  // the web build's standard library has no floating-point to_chars).
  char buffer[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return std::strtod(buffer, nullptr);
}

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  char buffer[64];
  // Whole numbers as they are written ("60", not "6e+01"), up to where doubles stay exact.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

void CheckInRange(double value, Range range, std::string_view file, const std::string& path) {
  // Written so that a value that is not a number fails too.
  if (value >= range.lo && value <= range.hi) return;
  Fail(file, path,
       FormatNumber(value) + " is out of range [" + FormatNumber(range.lo) + ", " + FormatNumber(range.hi) + "]");
}

}  // namespace Detail

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw ContentError(name + ": cannot open the file (does it exist?)");
  std::ostringstream text;
  text << stream.rdbuf();
  if (stream.bad()) throw ContentError(name + ": cannot read the file");
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& error) {  // a syntax error, or a number too large for a double
    // The library's text starts with its own exception id; keep only the part that
    // says where and what, on one line.
    std::string what = error.what();
    if (const auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
      what.erase(0, end + 2);
    }
    std::replace(what.begin(), what.end(), '\n', ' ');
    throw ContentError(name + ": invalid JSON: " + what);
  }
}

}  // namespace TessarinFramework::Game::Settings
