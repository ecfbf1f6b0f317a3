#include "engine/storage/stored_settings.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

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

bool StoredValuesFromJson(const nlohmann::json& document, StoredValues& values, std::string& error) {
  if (!document.is_object()) {
    error = std::string("expected a JSON object at the top, found ") + document.type_name();
    return false;
  }
  StoredValues read;
  if (const auto ints = document.find("ints"); ints != document.end()) {
    if (!ints->is_object()) {
      error = std::string("\"ints\" must be an object, found ") + ints->type_name();
      return false;
    }
    for (const auto& [key, value] : ints->items()) {
      const bool fits = value.is_number_integer() &&
                        (value.is_number_unsigned()
                             ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                             : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                   value.get<std::int64_t>() <= std::numeric_limits<int>::max());
      if (!fits) {
        error = "\"ints\".\"" + key + "\" must be a 32-bit integer, found " + value.dump();
        return false;
      }
      read.ints.emplace(key, value.get<int>());
    }
  }
  if (const auto floats = document.find("floats"); floats != document.end()) {
    if (!floats->is_object()) {
      error = std::string("\"floats\" must be an object, found ") + floats->type_name();
      return false;
    }
    for (const auto& [key, value] : floats->items()) {
      // Checked in double first: narrowing a double beyond the float range is undefined.
      const bool finite = value.is_number() && std::isfinite(value.get<double>()) &&
                          std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
      if (!finite) {
        error = "\"floats\".\"" + key + "\" must be a finite number, found " + value.dump();
        return false;
      }
      read.floats.emplace(key, static_cast<float>(value.get<double>()));
    }
  }
  values = std::move(read);
  return true;
}

}  // namespace Engine
