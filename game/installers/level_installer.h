#pragma once
// LevelInstaller: the installer of a level scene with a race. It binds the scene's
// RaceService and then its PlayerControl, each found among the scene's components
// (inactive ones included), single and non-lazy, so that the cars, the race service and
// the screens of that scene are injected with them.
#include "engine/di/installer.h"

namespace TessarinFramework::Game {

class LevelInstaller : public Engine::Di::Installer {
 public:
  void InstallBindings() override;
};

}  // namespace TessarinFramework::Game
