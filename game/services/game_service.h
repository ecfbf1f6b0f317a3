#pragma once
// GameService: advances to the next level when a screen continues with IsCollectProgress,
// and records a finished race as it ends (FinishedRace), so a game closed before the next
// level loads still goes on to it.
//
// Exactly one enabled GameService must exist while screens can fire ContinueSignal: with
// none the game never advances, with two every continue would advance twice.
#include "engine/core/component.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/managers/levels_manager.h"
namespace TessarinFramework::Game::Signals {
class ContinueSignal;
class LevelCompletedSignal;
}  // namespace TessarinFramework::Game::Signals

namespace TessarinFramework::Game::Services {

class GameService : public Engine::Component {
 public:
  // Injected: keeps the bus and the level manager.
  void Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager);

  // Loads level LevelNumber + 1 when the continue carries IsCollectProgress; otherwise nothing.
  void ContinueSignalHandler(const Signals::ContinueSignal& signal);
  // Records that the current level's race was finished.
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);

 protected:
  // Subscribes to ContinueSignal while enabled.
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnection connection_;        // held while enabled
  Engine::Di::SignalConnection finishConnection_;  // held while enabled
  Managers::LevelsManager* levelsManager_ = nullptr;
};

}  // namespace TessarinFramework::Game::Services
