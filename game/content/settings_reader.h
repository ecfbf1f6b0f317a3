#pragma once

// Settings reader: fills settings records (game/content/settings_record.h) from JSON
// objects and writes them back. Include it only where files are read or written: it
// brings in the whole JSON library.
//
// Fields may be bool, integers, float, std::string, an enumeration with an EnumNames()
// table found by argument-dependent lookup, glm::vec4 (a colour, [r, g, b, a]),
// std::optional of any of these (null = no value), nested records, and std::vector of any
// of these.
//
// Rules when reading:
//   - a key that is absent keeps the field as it is (the record's default);
//   - a key that is no field of the record is an error;
//   - a value of the wrong type is an error naming the field by its path, e.g.
//     "levelsSettings.levels[2].circles";
//   - a number outside the Range its field is listed with is an error naming the value
//     and the range, e.g. "genericSettings.startRaceDelay: 61 is out of range [0, 60]";
//   - list elements start from a newly made element, then take the element's keys.
// Errors are ContentError with a one-line message "<file>: <path>: <what was expected>".
//
// Sections
//   1. Helpers (Detail)
//   2. Reading: ReadInto, ReadRecord
//   3. Writing: WriteRecord
//   4. Files: ReadJsonFile

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <glm/vec4.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/content/content_error.h"
#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings {

// ---- 1. Helpers ----------------------------------------------------------------------------

namespace Detail {

// Word used in messages for a JSON value's kind: null, bool, int, number, string, list, object.
std::string_view KindName(nlohmann::json::value_t type);
// "a.b" from path "a" and key "b"; "b" from an empty path.
std::string JoinKey(const std::string& path, std::string_view key);
// "a[3]" from path "a" and index 3.
std::string JoinIndex(const std::string& path, size_t index);
// Names separated by ", ".
std::string JoinNames(std::span<const std::string_view> names);
// Throws ContentError "<file>: <path>: <what>" (or "<file>: <what>" at the top level).
[[noreturn]] void Fail(std::string_view file, const std::string& path, const std::string& what);
// "expected <expected>, got <kind of got>".
std::string ExpectedGot(std::string_view expected, nlohmann::json::value_t got);
// The double nearest the shortest decimal text of a float, so 0.1f is written as 0.1.
double ShortestDouble(float value);
// The shortest decimal text that reads back as the same double ("60", "0.01", "-1").
std::string FormatNumber(double value);
// Throws ContentError "<file>: <path>: <value> is out of range [lo, hi]" unless lo <= value <= hi.
void CheckInRange(double value, Range range, std::string_view file, const std::string& path);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Word used in messages for the JSON kind a field of type T needs.
template <class T>
std::string ExpectedName() {
  if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_integral_v<T>) {
    return "int";
  } else if constexpr (std::is_floating_point_v<T>) {
    return "number";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (NamedEnum<T>) {
    return "one of " + JoinNames(EnumNames(T{}));
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    return "colour [r, g, b, a]";
  } else if constexpr (IsOptional<T>::value) {
    return ExpectedName<typename T::value_type>() + " or null";
  } else if constexpr (IsVector<T>::value) {
    return "list";
  } else {
    static_assert(SettingsRecord<T>, "settings field of a type the reader does not know");
    return "object";
  }
}

template <class Json, class T>
void ReadValue(const Json& json, T& out, std::string_view file, const std::string& path,
               const std::string& expected = ExpectedName<T>());

// Refuses a number of `value` (itself, or each one in it) outside `range`.
template <class T>
void CheckRange(const T& value, Range range, std::string_view file, const std::string& path) {
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    CheckInRange(std::is_same_v<T, float> ? ShortestDouble(static_cast<float>(value)) : static_cast<double>(value),
                 range, file, path);
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    for (glm::length_t i = 0; i < 4; ++i) CheckRange(value[i], range, file, JoinIndex(path, static_cast<size_t>(i)));
  } else if constexpr (IsOptional<T>::value) {
    if (value) CheckRange(*value, range, file, path);
  } else if constexpr (IsVector<T>::value) {
    for (size_t i = 0; i < value.size(); ++i) CheckRange(value[i], range, file, JoinIndex(path, i));
  } else {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "a Range bounds numbers only");
  }
}

template <class Json, SettingsRecord R>
void ReadRecordValue(const Json& json, R& record, std::string_view file, const std::string& path,
                     const std::string& expected) {
  if (!json.is_object()) Fail(file, path, ExpectedGot(expected, json.type()));
  std::vector<std::string_view> names;
  ForEachField(record, [&](const char* name, auto&) { names.emplace_back(name); });
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (std::find(names.begin(), names.end(), it.key()) == names.end()) {
      Fail(file, JoinKey(path, it.key()), "unknown key (known keys: " + JoinNames(names) + ")");
    }
  }
  R::VisitFields(record, [&](const char* name, auto& field, const auto&... range) {
    const auto it = json.find(name);
    if (it == json.end()) return;
    const std::string fieldPath = JoinKey(path, name);
    ReadValue(*it, field, file, fieldPath);
    (CheckRange(field, range, file, fieldPath), ...);
  });
}

template <class Json, class T>
void ReadValue(const Json& json, T& out, std::string_view file, const std::string& path, const std::string& expected) {
  using value_t = nlohmann::json::value_t;
  if constexpr (std::is_same_v<T, bool>) {
    if (!json.is_boolean()) Fail(file, path, ExpectedGot(expected, json.type()));
    out = json.template get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(sizeof(T) <= 4, "settings integers are at most 32 bits wide");
    constexpr auto kMin = static_cast<int64_t>(std::numeric_limits<T>::min());
    constexpr auto kMax = static_cast<int64_t>(std::numeric_limits<T>::max());
    int64_t v = 0;
    bool inRange = false;
    if (json.type() == value_t::number_unsigned) {
      const auto u = json.template get<uint64_t>();
      inRange = u <= static_cast<uint64_t>(kMax);
      v = inRange ? static_cast<int64_t>(u) : 0;
    } else if (json.type() == value_t::number_integer) {
      v = json.template get<int64_t>();
      inRange = v >= kMin && v <= kMax;
    } else if (json.type() == value_t::number_float) {
      // 3.0 is taken as 3; a fraction is refused rather than silently cut off.
      const auto d = json.template get<double>();
      if (!std::isfinite(d) || d != std::trunc(d)) {
        Fail(file, path, "expected " + expected + ", got number " + json.dump());
      }
      inRange = d >= static_cast<double>(kMin) && d <= static_cast<double>(kMax);
      v = inRange ? static_cast<int64_t>(d) : 0;
    } else {
      Fail(file, path, ExpectedGot(expected, json.type()));
    }
    if (!inRange) Fail(file, path, "expected " + expected + " in range, got " + json.dump());
    out = static_cast<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!json.is_number()) Fail(file, path, ExpectedGot(expected, json.type()));
    const auto v = json.template get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
      Fail(file, path, "expected " + expected + " in range, got " + json.dump());
    }
    out = static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!json.is_string()) Fail(file, path, ExpectedGot(expected, json.type()));
    out = json.template get<std::string>();
  } else if constexpr (NamedEnum<T>) {
    const std::span<const std::string_view> names = EnumNames(T{});
    if (json.is_string()) {
      const auto& text = json.template get_ref<const std::string&>();
      const auto it = std::find(names.begin(), names.end(), text);
      if (it == names.end()) Fail(file, path, "expected " + expected + ", got " + json.dump());
      out = static_cast<T>(it - names.begin());
    } else if (json.is_number_integer()) {
      const auto v = json.template get<int64_t>();
      if (v < 0 || v >= static_cast<int64_t>(names.size())) {
        Fail(file, path,
             "expected " + expected + " (or 0 to " + std::to_string(names.size() - 1) + "), got " + json.dump());
      }
      out = static_cast<T>(v);
    } else {
      Fail(file, path, ExpectedGot(expected, json.type()));
    }
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    if (!json.is_array() || json.size() != 4) {
      Fail(file, path,
           json.is_array() ? "expected " + expected + ", got list of " + std::to_string(json.size())
                           : ExpectedGot(expected, json.type()));
    }
    for (size_t i = 0; i < 4; ++i) ReadValue(json[i], out[static_cast<glm::length_t>(i)], file, JoinIndex(path, i));
  } else if constexpr (IsOptional<T>::value) {
    if (json.is_null()) {
      out.reset();
    } else {
      typename T::value_type value{};
      ReadValue(json, value, file, path, expected);
      out = std::move(value);
    }
  } else if constexpr (IsVector<T>::value) {
    if (!json.is_array()) Fail(file, path, ExpectedGot(expected, json.type()));
    T items;
    items.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
      typename T::value_type item{};
      ReadValue(json[i], item, file, JoinIndex(path, i));
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else {
    ReadRecordValue(json, out, file, path, expected);
  }
}

template <class Json, class T>
Json WriteValue(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
    return Json(value);
  } else if constexpr (std::is_integral_v<T>) {
    return Json(static_cast<int64_t>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    return Json(ShortestDouble(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return Json(static_cast<double>(value));
  } else if constexpr (NamedEnum<T>) {
    const std::span<const std::string_view> names = EnumNames(value);
    const auto index = static_cast<int64_t>(value);
    if (index >= 0 && index < static_cast<int64_t>(names.size())) {
      return Json(std::string(names[static_cast<size_t>(index)]));
    }
    return Json(index);
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    Json colour = Json::array();
    for (glm::length_t i = 0; i < 4; ++i) colour.push_back(ShortestDouble(value[i]));
    return colour;
  } else if constexpr (IsOptional<T>::value) {
    return value.has_value() ? WriteValue<Json>(*value) : Json(nullptr);
  } else if constexpr (IsVector<T>::value) {
    Json items = Json::array();
    for (const auto& item : value) items.push_back(WriteValue<Json>(item));
    return items;
  } else {
    static_assert(SettingsRecord<T>, "settings field of a type the writer does not know");
    Json object = Json::object();
    ForEachField(value, [&](const char* name, const auto& field) { object[name] = WriteValue<Json>(field); });
    return object;
  }
}

}  // namespace Detail

// ---- 2. Reading ----------------------------------------------------------------------------

// Fills `record` from a JSON object: present keys overwrite fields, absent keys keep them.
// `file` names the source in error messages and `path` is the record's place in it ("" at
// the top). On error `record` is left unchanged.
template <SettingsRecord R, class Json>
void ReadInto(const Json& json, R& record, std::string_view file, const std::string& path = {}) {
  R copy = record;
  Detail::ReadValue(json, copy, file, path);
  record = std::move(copy);
}

// A newly made record (its defaults), filled from a JSON object.
template <SettingsRecord R, class Json>
R ReadRecord(const Json& json, std::string_view file) {
  R record{};
  Detail::ReadValue(json, record, file, std::string{});
  return record;
}

// ---- 3. Writing ----------------------------------------------------------------------------

// The record as a JSON object holding every field, in declaration order by default.
template <class Json = nlohmann::ordered_json, SettingsRecord R>
Json WriteRecord(const R& record) {
  return Detail::WriteValue<Json>(record);
}

// ---- 4. Files ------------------------------------------------------------------------------

// Reads and parses a JSON file; a missing or unreadable file, anything but a regular file
// (a FIFO or a device would block the start), text that is not JSON, and an object with a key
// given twice (naming the key's place) are ContentErrors naming the file.
nlohmann::json ReadJsonFile(const std::filesystem::path& file);

// ReadJsonFile in two steps, so that a start reading a large file never holds a page for
// long: the first reads and parses the text, the second looks for keys given twice. Each
// step throws what ReadJsonFile throws at that point, so the faults come in the same order.
class JsonFileReader {
 public:
  explicit JsonFileReader(std::filesystem::path file) : file_(std::move(file)) {}
  // Does the next step; false once the document is read and checked.
  bool Step();
  // The document, once Step has returned false.
  nlohmann::json TakeJson() { return std::move(json_); }

 private:
  std::filesystem::path file_;
  std::string text_;
  nlohmann::json json_;
  int stepsDone_ = 0;
};

}  // namespace TessarinFramework::Game::Settings
