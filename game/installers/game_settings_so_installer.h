#pragma once
// GameSettingsSOInstaller: the settings asset holding the game's records.
#include <memory>

#include "engine/di/installer.h"
#include "game/content/game_settings_asset.h"

namespace TessarinFramework::Game::Settings {

class GameSettingsSOInstaller : public Engine::Di::AssetInstaller {
 public:
  // Where an editor lists the asset, and the name its file takes ("GameSettings.json").
  static constexpr const char* kMenuEntry = "Game/Settings/GameSettings";
  static constexpr const char* kDefaultAssetName = "GameSettings";

  // An asset holding newly made records (their defaults).
  GameSettingsSOInstaller() = default;
  // An asset holding the authored records.
  explicit GameSettingsSOInstaller(GameSettingsAsset asset)
      : asset_(std::make_shared<GameSettingsAsset>(std::move(asset))) {}

  // Binds genericSettings, levelsSettings, carsSettings and aiSettings, in that order, each
  // as a given instance unless the container binds that record type already.
  void InstallBindings(Engine::Di::Container& container) override;

  // The held records (shared read-only with everyone they are bound to).
  const GameSettingsAsset& Asset() const { return *asset_; }

 private:
  std::shared_ptr<GameSettingsAsset> asset_ = std::make_shared<GameSettingsAsset>();
};

}  // namespace TessarinFramework::Game::Settings
