#include "game/installers/game_settings_so_installer.h"

#include "engine/di/container.h"

namespace TessarinFramework::Game::Settings {

void GameSettingsSOInstaller::InstallBindings(Engine::Di::Container& container) {
  // Each record stays owned by the asset; the bindings share the asset's lifetime.
  container.BindInstanceIfNotBound(std::shared_ptr<Game::GenericSettings>(asset_, &asset_->genericSettings));
  container.BindInstanceIfNotBound(std::shared_ptr<Game::LevelsSettings>(asset_, &asset_->levelsSettings));
  container.BindInstanceIfNotBound(std::shared_ptr<Game::CarsSettings>(asset_, &asset_->carsSettings));
  container.BindInstanceIfNotBound(std::shared_ptr<Game::AISettings>(asset_, &asset_->aiSettings));
}

}  // namespace TessarinFramework::Game::Settings
