/*
 * LoadFromFile parses the file and hands the JSON to FromJson, which fills the record, with the
 * path as its name in errors.
 */
#include "game/content/ui_settings_asset.h"

#include "game/content/settings_reader.h"

namespace TessarinFramework::Game::Settings {

UISettingsAsset UISettingsAsset::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(ReadJsonFile(file), file.string());
}

UISettingsAsset UISettingsAsset::FromJson(const nlohmann::json& json, std::string_view file) {
  return ReadRecord<UISettingsAsset>(json, file);
}

}  // namespace TessarinFramework::Game::Settings
