/*
 * Binds the race service and the player's car from the components already placed in the level's
 * scene, so both must exist there.
 */
#include "game/installers/level_installer.h"

#include "engine/di/container.h"
#include "game/cars/player_control.h"
#include "game/services/race_service.h"

namespace TessarinFramework::Game {

void LevelInstaller::InstallBindings() {
  Engine::Di::Container& container = GetContainer();
  container.BindFromHierarchy<Services::RaceService>(/*nonLazy=*/true);
  container.BindFromHierarchy<PlayerControl>(/*nonLazy=*/true);
}

}  // namespace TessarinFramework::Game
