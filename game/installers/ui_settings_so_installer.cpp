#include "game/installers/ui_settings_so_installer.h"

#include "engine/di/container.h"

namespace TessarinFramework::Game::Settings {

void UISettingsSOInstaller::InstallBindings(Engine::Di::Container& container) {
  // Each record stays owned by the asset; the bindings share the asset's lifetime.
  container.BindInstanceIfNotBound(std::shared_ptr<UI::HUDSettings>(asset_, &asset_->hudSettings));
  container.BindInstanceIfNotBound(std::shared_ptr<UI::FinishSettings>(asset_, &asset_->finishSettings));
  container.BindInstanceIfNotBound(
      std::shared_ptr<UI::CollectProgressSettings>(asset_, &asset_->collectProgressSettings));
}

}  // namespace TessarinFramework::Game::Settings
