#include "game/content/game_settings_asset.h"

#include "game/content/settings_reader.h"

namespace TessarinFramework::Game::Settings {

GameSettingsAsset GameSettingsAsset::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(ReadJsonFile(file), file.string());
}

GameSettingsAsset GameSettingsAsset::FromJson(const nlohmann::json& json, std::string_view file) {
  auto asset = ReadRecord<GameSettingsAsset>(json, file);
  // Every level takes its laps from this list; an empty list leaves no level to race.
  if (asset.levelsSettings.levels.empty()) {
    Detail::Fail(file, "levelsSettings.levels", "expected at least one LevelData entry, got none");
  }
  return asset;
}

}  // namespace TessarinFramework::Game::Settings
