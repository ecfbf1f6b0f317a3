#include "game/content/level_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "game/content/json_layout.h"
#include "game/content/settings_reader.h"

namespace TessarinFramework::Game::Scenes {

std::string FormatNumber(float value) {
  // The shortest text that reads back as the same float, fixed or scientific, whichever is
  // shorter (fixed on a tie). Built on printf: the web build's library has no float to_chars.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  char scientific[32];
  int digits = 1;
  for (; digits <= 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
  return std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
}

std::string CarPlace(const LevelFile& level, size_t index) {
  const std::string& name = level.cars[index].name;
  return "cars[" + std::to_string(index) + "]" + (name.empty() ? "" : " (" + name + ")");
}

glm::vec3 LevelPoint(const std::vector<float>& values) {
  if (values.size() == 2) return {values[0], 0.f, values[1]};
  if (values.size() >= 3) return {values[0], values[1], values[2]};
  return glm::vec3(0.f);
}

namespace {

// A value as the file writes it, records without the fields that hold their defaults.
template <class T>
nlohmann::ordered_json Lean(const T& value) {
  if constexpr (Settings::SettingsRecord<T>) {
    const T defaults{};
    nlohmann::ordered_json defaultFields = nlohmann::ordered_json::object();
    Settings::ForEachField(defaults, [&](const char* name, const auto& field) {
      defaultFields[name] = Settings::Detail::WriteValue<nlohmann::ordered_json>(field);
    });
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    Settings::ForEachField(value, [&](const char* name, const auto& field) {
      nlohmann::ordered_json written = Lean(field);
      if (!written.is_null() && Settings::Detail::WriteValue<nlohmann::ordered_json>(field) != defaultFields[name])
        object[name] = std::move(written);
    });
    return object;
  } else if constexpr (Settings::Detail::IsVector<T>::value) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : value) items.push_back(Lean(item));
    return items;
  } else {
    return Settings::Detail::WriteValue<nlohmann::ordered_json>(value);
  }
}

// The field of `other` at the place `field` has in `record` (two records of one type).
template <class R, class F>
const F& SameField(const R& other, const R& record, const F& field) {
  const std::ptrdiff_t offset = reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record);
  return *reinterpret_cast<const F*>(reinterpret_cast<const char*>(&other) + offset);
}

// How two values are compared: as Lean writes them (numbers as numbers, so -0 is 0), or
// exactly (every float bit for bit).
enum class Likeness { AsWritten, Exact };

template <class T>
bool Alike(const T& a, const T& b, Likeness likeness) {
  if constexpr (Settings::SettingsRecord<T>) {
    bool alike = true;
    Settings::ForEachField(
        a, [&](const char*, const auto& field) { alike = alike && Alike(field, SameField(b, a, field), likeness); });
    return alike;
  } else if constexpr (Settings::Detail::IsVector<T>::value) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!Alike(a[i], b[i], likeness)) return false;
    return true;
  } else if constexpr (Settings::Detail::IsOptional<T>::value) {
    return a.has_value() == b.has_value() && (!a || Alike(*a, *b, likeness));
  } else if constexpr (std::is_same_v<T, float>) {
    return likeness == Likeness::Exact ? std::memcmp(&a, &b, sizeof a) == 0 : a == b;
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    for (glm::length_t i = 0; i < 4; ++i)
      if (!Alike(a[i], b[i], likeness)) return false;
    return true;
  } else {
    return a == b;
  }
}

// A value's place in the file ("turns[2].from"), spelled out only for a message.
struct Place {
  const Place* parent = nullptr;
  const char* key = nullptr;  // or else an index
  size_t index = 0;

  std::string Path() const {
    if (!parent) return {};
    const std::string up = parent->Path();
    return key ? Settings::Detail::JoinKey(up, key) : Settings::Detail::JoinIndex(up, index);
  }
};

// A float as reading back its shortest text gives it; the reader refuses what is no number.
void SettleNumber(float& value, std::string_view file, const Place& place) {
  if (!std::isfinite(value)) Settings::Detail::Fail(file, place.Path(), "expected number, got null");
  const double written = Settings::Detail::ShortestDouble(value);
  if (std::fabs(written) > static_cast<double>(std::numeric_limits<float>::max()))
    Settings::Detail::Fail(file, place.Path(),
                           "expected number in range, got " + Settings::Detail::FormatNumber(written));
  value = static_cast<float>(written);
}

// `value` as writing it with Lean and reading that back gives it: what Lean leaves out reads
// back as its default, and every float as its shortest text.
template <class T>
void Settle(T& value, std::string_view file, const Place& place) {
  if constexpr (Settings::SettingsRecord<T>) {
    const T defaults{};
    Settings::ForEachField(value, [&](const char* name, auto& field) {
      using Field = std::remove_cvref_t<decltype(field)>;
      const auto& fallback = SameField(defaults, value, field);
      bool leftOut = Alike(field, fallback, Likeness::AsWritten);
      // Lean leaves out an empty optional, and a float that is NaN: it differs from no number.
      if constexpr (Settings::Detail::IsOptional<Field>::value) leftOut = leftOut || !field;
      if constexpr (std::is_same_v<Field, float>) leftOut = leftOut || std::isnan(field);
      if (leftOut)
        field = fallback;
      else
        Settle(field, file, Place{&place, name});
    });
  } else if constexpr (Settings::Detail::IsVector<T>::value) {
    for (size_t i = 0; i < value.size(); ++i) Settle(value[i], file, Place{&place, nullptr, i});
  } else if constexpr (Settings::Detail::IsOptional<T>::value) {
    if (value) Settle(*value, file, place);
  } else if constexpr (std::is_same_v<T, float>) {
    SettleNumber(value, file, place);
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    for (glm::length_t i = 0; i < 4; ++i) SettleNumber(value[i], file, Place{&place, nullptr, static_cast<size_t>(i)});
  }
}

// Unnamed entries take the names the builder's objects and the messages use.
void NameUnnamed(LevelFile& level) {
  for (size_t i = 0; i < level.turns.size(); ++i)
    if (level.turns[i].name.empty()) level.turns[i].name = "Turn" + std::to_string(i + 1);
  for (size_t i = 0; i < level.arrows.size(); ++i)
    if (level.arrows[i].name.empty()) level.arrows[i].name = "ArrowZone" + std::to_string(i + 1);
  for (size_t i = 0; i < level.scenery.size(); ++i) {
    LevelScenery& piece = level.scenery[i];
    if (piece.name.empty()) piece.name = piece.kind + std::to_string(i + 1);
  }
}

}  // namespace

nlohmann::ordered_json LevelFile::ToJson() const { return Lean(*this); }

bool LevelFile::SameData(const LevelFile& a, const LevelFile& b) { return Alike(a, b, Likeness::Exact); }

LevelFile LevelFile::AsReadBack(LevelFile level, std::string_view file) {
  Settle(level, file, Place{});
  level.source = std::string(file);
  NameUnnamed(level);
  return level;
}

std::string LevelFile::ToText() const { return Content::LayoutJson(ToJson()); }

LevelFile LevelFile::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(Settings::ReadJsonFile(file), file.string());
}

LevelFile LevelFile::FromJson(const nlohmann::json& json, std::string_view file) {
  LevelFile level = Settings::ReadRecord<LevelFile>(json, file);
  level.source = std::string(file);
  NameUnnamed(level);
  return level;
}

std::optional<LevelSceneryKind> BuiltInSceneryKind(std::string_view kind) {
  for (size_t i = 0; i < std::size(kLevelSceneryKindNames); ++i)
    if (kLevelSceneryKindNames[i] == kind) return static_cast<LevelSceneryKind>(i);
  return std::nullopt;
}

}  // namespace TessarinFramework::Game::Scenes
