#pragma once
// UISettingsSOInstaller: the settings asset holding the screens' records.
#include <memory>

#include "engine/di/installer.h"
#include "game/content/ui_settings_asset.h"

namespace TessarinFramework::Game::Settings {

class UISettingsSOInstaller : public Engine::Di::AssetInstaller {
 public:
  // Where an editor lists the asset, and the name its file takes ("UISettings.json").
  static constexpr const char* kMenuEntry = "Game/Settings/UISettings";
  static constexpr const char* kDefaultAssetName = "UISettings";

  // An asset holding newly made records (their defaults).
  UISettingsSOInstaller() = default;
  // An asset holding the authored records.
  explicit UISettingsSOInstaller(UISettingsAsset asset) : asset_(std::make_shared<UISettingsAsset>(std::move(asset))) {}

  // Binds hudSettings, finishSettings and collectProgressSettings, in that order, each as a
  // given instance unless the container binds that record type already.
  void InstallBindings(Engine::Di::Container& container) override;

  // The held records (shared read-only with everyone they are bound to).
  const UISettingsAsset& Asset() const { return *asset_; }

 private:
  std::shared_ptr<UISettingsAsset> asset_ = std::make_shared<UISettingsAsset>();
};

}  // namespace TessarinFramework::Game::Settings
