#include "engine/storage/stored_settings.h"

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

bool FitsInt(const nlohmann::json& value) {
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

// The member's values that fit; the others are described in dropped.
template <class T>
void ReadMember(const nlohmann::json& document, const char* member, bool (*fits)(const nlohmann::json&),
                const char* expected, std::map<std::string, T, std::less<>>& out, std::vector<std::string>* dropped) {
  const auto found = document.find(member);
  if (found == document.end()) return;
  // A bad key's text may be invalid UTF-8: replaced in the message rather than thrown on.
  const auto dump = [](const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  if (!found->is_object()) {
    if (dropped) dropped->push_back("\"" + std::string(member) + "\" must be an object, found " + dump(*found));
    return;
  }
  for (const auto& [key, value] : found->items()) {
    if (!fits(value)) {
      if (dropped)
        dropped->push_back("\"" + std::string(member) + "\"." + dump(nlohmann::json(key)) + " must be " + expected +
                           ", found " + dump(value));
      continue;
    }
    if constexpr (std::is_same_v<T, int>) {
      out.emplace(key, value.template get<int>());
    } else {
      out.emplace(key, static_cast<float>(value.template get<double>()));
    }
  }
}

}  // namespace

bool StoredValuesFromJson(const nlohmann::json& document, StoredValues& values, std::string& error,
                          std::vector<std::string>* dropped) {
  if (!document.is_object()) {
    error = std::string("expected a JSON object at the top, found ") + document.type_name();
    return false;
  }
  StoredValues read;
  ReadMember(document, "ints", FitsInt, "a 32-bit integer", read.ints, dropped);
  ReadMember(document, "floats", FitsFloat, "a finite number", read.floats, dropped);
  values = std::move(read);
  return true;
}

}  // namespace Engine
