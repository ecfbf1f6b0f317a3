#include "game/content/scene_management_asset.h"

#include <stdexcept>

#include "framework/modules/scene_management/name_pattern.h"
#include "game/content/settings_reader.h"

namespace TessarinFramework::Game::Settings {

SceneManagementAsset SceneManagementAsset::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(ReadJsonFile(file), file.string());
}

SceneManagementAsset SceneManagementAsset::FromJson(const nlohmann::json& json, std::string_view file) {
  auto asset = ReadRecord<SceneManagementAsset>(json, file);
  // A pattern that does not compile would otherwise only fail when the scene service
  // first sorts the build list, long after start-up began. (The matcher runs in time linear
  // in the name, so no pattern can make the start hang.)
  const auto& patterns = asset.settings.levelNamePatterns;
  for (size_t i = 0; i < patterns.size(); ++i) {
    try {
      const Modules::SceneManagement::NamePattern compiled(patterns[i]);
    } catch (const std::invalid_argument& error) {
      Detail::Fail(file, Detail::JoinIndex("settings.levelNamePatterns", i),
                   std::string("expected a regular expression, got \"") + patterns[i] + "\" (" + error.what() + ")");
    }
  }
  return asset;
}

}  // namespace TessarinFramework::Game::Settings
