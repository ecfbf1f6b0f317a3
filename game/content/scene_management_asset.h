#pragma once
// SceneManagementAsset: the scene service's settings as read from SceneManagementSettings.json.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "framework/modules/scene_management/scene_management_settings.h"

namespace TessarinFramework::Game::Settings {

// The scene service's settings as authored in content/settings/SceneManagementSettings.json.
// It lives with the game's reader because the framework layer has no JSON reading of its own.
struct SceneManagementAsset {
  Modules::SceneManagement::SceneManagementSettings settings;  // level patterns and protected scenes

  // Reads the asset from a file; any fault of the file is a ContentError naming it.
  static SceneManagementAsset LoadFromFile(const std::filesystem::path& file);
  // Reads the asset from parsed JSON; `file` names the source in error messages.
  static SceneManagementAsset FromJson(const nlohmann::json& json, std::string_view file);

  bool operator==(const SceneManagementAsset&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("settings", self.settings);
  }
};

}  // namespace TessarinFramework::Game::Settings
