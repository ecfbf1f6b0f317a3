#include "game/content/level_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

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
