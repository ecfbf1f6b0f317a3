/*
 * Reads a level scene's render settings from JSON, checks them, and applies them to a scene.
 * Loading from a file goes through the same parsing and check as JSON already in memory.
 */
#include "game/scenes/level_scene_file.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/settings/settings_reader.h"

namespace TessarinFramework::Game::Scenes {

LevelSceneFile LevelSceneFile::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(Settings::ReadJsonFile(file), file.string());
}

LevelSceneFile LevelSceneFile::FromJson(const nlohmann::json& json, std::string_view file) {
  auto level = Settings::ReadRecord<LevelSceneFile>(json, file);
  // Zero is refused along with negative distances, and the message quotes the value as it stood in
  // the JSON.
  if (level.fogEndDistance <= 0.0f)
    Settings::Detail::Fail(file, "fogEndDistance", "expected a distance above 0, got " + json["fogEndDistance"].dump());
  return level;
}

void LevelSceneFile::Build(Engine::Scene& scene) const {
  scene.RenderSettings().fog = fog;
  scene.RenderSettings().fogEndDistance = fogEndDistance;
  scene.CreateObject("Level");
}

}  // namespace TessarinFramework::Game::Scenes
