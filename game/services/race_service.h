#pragma once
// RaceService: runs a level's race from the outside. This first part holds the lap length
// (RaceLength, the length of the main track path) that every car's progress is measured by,
// and the countdown that releases the cars with RaceStartSignal. The track preview, the
// standings and the finish join it later.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/di/signal_bus.h"
#include "engine/routine/routine.h"
#include "game/managers/levels_manager.h"
#include "game/settings/generic_settings.h"
#include "game/settings/levels_settings.h"

namespace Engine {
class PathCreator;
}

namespace TessarinFramework::Game::Services {

class RaceService : public Engine::Component {
 public:
  // Authored: the closed track path; its length is the length of one lap.
  Engine::Weak<Engine::PathCreator> mainPath;

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Settings::Game::GenericSettings& genericSettings,
                   Managers::LevelsManager& levelsManager, Settings::Game::LevelsSettings& levelsSettings);

  // Length of one lap in scene units (0 without a main path).
  float RaceLength() const;

 protected:
  // Starts the countdown.
  void OnBeforeFirstUpdate() override;

 private:
  // RaceCountdownSignal with the start delay, one less each second, then 0 and RaceStartSignal.
  Engine::Routine RaceStarting();

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Settings::Game::GenericSettings* genericSettings_ = nullptr;
  Managers::LevelsManager* levelsManager_ = nullptr;
  Settings::Game::LevelsSettings* levelsSettings_ = nullptr;
};

}  // namespace TessarinFramework::Game::Services
