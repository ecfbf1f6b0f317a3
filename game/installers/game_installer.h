#pragma once
// GameInstaller: declares the game's signals and binds the whole-run game services.
#include "engine/di/installer.h"

namespace TessarinFramework::Game {

class GameInstaller : public Engine::Di::Installer {
 public:
  // Declares the 13 game signals in catalogue order (LevelLoadingSignal ... CarFailSignal),
  // then binds ABTestService (single, non-lazy; on the run's remote configuration, bound
  // here when nobody has) and LevelsManager as found among the scene's components, single
  // and non-lazy. The signal bus must be bound already.
  void InstallBindings() override;
};

}  // namespace TessarinFramework::Game
