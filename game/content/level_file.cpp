#include "game/content/level_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

}  // namespace

nlohmann::ordered_json LevelFile::ToJson() const { return Lean(*this); }

std::string LevelFile::ToText() const { return Content::LayoutJson(ToJson()); }

LevelFile LevelFile::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(Settings::ReadJsonFile(file), file.string());
}

LevelFile LevelFile::FromJson(const nlohmann::json& json, std::string_view file) {
  LevelFile level = Settings::ReadRecord<LevelFile>(json, file);
  level.source = std::string(file);
  // Unnamed entries take the names the builder's objects and the messages use.
  for (size_t i = 0; i < level.turns.size(); ++i)
    if (level.turns[i].name.empty()) level.turns[i].name = "Turn" + std::to_string(i + 1);
  for (size_t i = 0; i < level.arrows.size(); ++i)
    if (level.arrows[i].name.empty()) level.arrows[i].name = "ArrowZone" + std::to_string(i + 1);
  for (size_t i = 0; i < level.scenery.size(); ++i) {
    LevelScenery& piece = level.scenery[i];
    if (piece.name.empty()) piece.name = piece.kind + std::to_string(i + 1);
  }
  return level;
}

std::optional<LevelSceneryKind> BuiltInSceneryKind(std::string_view kind) {
  for (size_t i = 0; i < std::size(kLevelSceneryKindNames); ++i)
    if (kLevelSceneryKindNames[i] == kind) return static_cast<LevelSceneryKind>(i);
  return std::nullopt;
}

}  // namespace TessarinFramework::Game::Scenes
