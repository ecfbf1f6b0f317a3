#pragma once
// HUDController: drives the race HUD from the race's signals.
//
//   LevelLoadedSignal        finds the player's car and the level's data; shows the HUD
//                            (unless a CarBuildSignal came since the last level load),
//                            place 3/3 and lap 1/N
//   LevelCompletedSignal     hides the HUD
//   CircleCompleteSignal     the player's lap, clamped to 1..N (computer cars change nothing)
//   PlayerChangedPlaceSignal the place, clamped to 1..3
//   CarBuildSignal           keeps the HUD hidden at the next level load only
//   after every frame        the too-fast warning: the player's speed strictly above the
//                            remote TooFastSpeedVisible
// The HUD assumes a race of three cars: the place total is always 3.
//
// The controller sits on an object of its own, not on the HUD canvas it hides, so that
// hiding the HUD does not unsubscribe it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/content/levels_settings.h"
#include "game/managers/levels_manager.h"
#include "game/services/ab_test_service.h"
#include "game/views/hud_view.h"

namespace TessarinFramework::Game {
class PlayerControl;
}
namespace TessarinFramework::Game::Signals {
class LevelLoadedSignal;
class LevelCompletedSignal;
class CircleCompleteSignal;
class PlayerChangedPlaceSignal;
class CarBuildSignal;
class RaceStartSignal;
}  // namespace TessarinFramework::Game::Signals

namespace TessarinFramework::Game::Controllers {

class HUDController : public Engine::Component {
 public:
  // Cars in a race: the total of the place text and the place shown at every level load.
  static constexpr int kCarsInRace = 3;

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Views::HUDView& view, Managers::LevelsManager& levelsManager,
                   Settings::Game::LevelsSettings& levelsSettings, Services::ABTestService& abTestService);

  void LevelLoadedSignalHandler(const Signals::LevelLoadedSignal& signal);
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);
  void CircleCompleteSignalHandler(const Signals::CircleCompleteSignal& signal);
  void PlayerChangedPlaceSignalHandler(const Signals::PlayerChangedPlaceSignal& signal);
  void CarBuildSignalHandler(const Signals::CarBuildSignal& signal);
  // The level banner shows from the level's load through its preview and countdown.
  void RaceStartSignalHandler(const Signals::RaceStartSignal& signal);

  // True when the next level load leaves the HUD hidden.
  bool ForceHide() const { return TODO_forceHide; }

 protected:
  // Subscribes the five handlers while enabled, in the order listed above.
  void OnEnabled() override;
  void OnDisabled() override;
  void OnAfterFrame() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnections connections_;  // held while enabled
  Views::HUDView* view_ = nullptr;
  Managers::LevelsManager* levelsManager_ = nullptr;
  Settings::Game::LevelsSettings* levelsSettings_ = nullptr;
  Services::ABTestService* abTestService_ = nullptr;
  Settings::Game::LevelData levelData_;        // the current level's data, copied at each level load
  Engine::Weak<PlayerControl> playerControl_;  // the player's car; absent in a level without a race
  bool TODO_forceHide = false;
};

}  // namespace TessarinFramework::Game::Controllers
