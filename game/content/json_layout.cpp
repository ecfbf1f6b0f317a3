/*
 * Turns a JSON document into text by recursion. Write renders a value through OneLine and keeps
 * that if it fits; otherwise it opens the list or object and calls itself for each entry. Scalar
 * formats the leaves in both cases, so numbers look the same either way.
 */
#include "game/content/json_layout.h"

#include <cmath>

namespace TessarinFramework::Game::Content {

namespace {

// The widest a value written on one line may be, indentation included.
constexpr size_t kLineWidth = 110;

std::string Scalar(const nlohmann::ordered_json& value) {
  if (value.is_number_float()) {
    const double v = value.get<double>();
    // The size limit keeps the cast within long long; larger and non-finite values go to dump().
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  }
  return value.dump();
}

std::string OneLine(const nlohmann::ordered_json& value) {
  if (value.is_array()) {
    std::string text = "[";
    for (size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + OneLine(value[i]);
    return text + "]";
  }
  if (value.is_object()) {
    if (value.empty()) return "{}";
    std::string text = "{ ";
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      text += (first ? "" : ", ") + nlohmann::ordered_json(key).dump() + ": " + OneLine(item);
      first = false;
    }
    return text + " }";
  }
  return Scalar(value);
}

// prefix is the width of the key already written on this line: at indent 2 after a 5-character
// key, 103 characters still fit. A trailing comma is not counted.
void Write(const nlohmann::ordered_json& value, size_t indent, size_t prefix, std::string& out) {
  const std::string line = OneLine(value);
  // Scalars and empty containers have nothing to break, so they stay on one line at any width.
  if (!value.is_structured() || value.empty() || indent + prefix + line.size() <= kLineWidth) {
    out += line;
    return;
  }
  const std::string inner(indent + 2, ' ');
  out += value.is_array() ? "[\n" : "{\n";
  size_t i = 0;
  for (const auto& [key, item] : value.items()) {
    out += inner;
    size_t keyWidth = 0;
    if (value.is_object()) {
      const std::string name = nlohmann::ordered_json(key).dump() + ": ";
      out += name;
      keyWidth = name.size();
    }
    Write(item, indent + 2, keyWidth, out);
    out += ++i < value.size() ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + (value.is_array() ? "]" : "}");
}

}  // namespace

std::string LayoutJson(const nlohmann::ordered_json& document) {
  std::string out;
  Write(document, 0, 0, out);
  return out + "\n";
}

}  // namespace TessarinFramework::Game::Content
