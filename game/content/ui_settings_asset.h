#pragma once
// UISettingsAsset: the screens' settings records as read from UISettings.json.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "game/content/collect_progress_settings.h"
#include "game/content/finish_settings.h"
#include "game/content/hud_settings.h"

namespace TessarinFramework::Game::Settings {

// The screens' settings records as authored in content/settings/UISettings.json.
struct UISettingsAsset {
  UI::HUDSettings hudSettings;                          // the HUD's remote control
  UI::FinishSettings finishSettings;                    // finish screen delays
  UI::CollectProgressSettings collectProgressSettings;  // reward-progress screen timings

  // Reads the asset from a file; any fault of the file is a ContentError naming it.
  static UISettingsAsset LoadFromFile(const std::filesystem::path& file);
  // Reads the asset from parsed JSON; `file` names the source in error messages.
  static UISettingsAsset FromJson(const nlohmann::json& json, std::string_view file);

  bool operator==(const UISettingsAsset&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("hudSettings", self.hudSettings);
    v("finishSettings", self.finishSettings);
    v("collectProgressSettings", self.collectProgressSettings);
  }
};

}  // namespace TessarinFramework::Game::Settings
