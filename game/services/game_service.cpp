#include "game/services/game_service.h"

#include "engine/core/world.h"
#include "engine/di/signal_bus.h"
#include "game/managers/finished_race.h"
#include "game/managers/levels_manager.h"
#include "game/signals/continue_signal.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_completed_signal.h"

namespace TessarinFramework::Game::Services {

void GameService::Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager) {
  signalBus_ = &signalBus;
  levelsManager_ = &levelsManager;
}

void GameService::OnEnabled() {
  if (!signalBus_) return;
  connection_ = Engine::Di::Connect(*signalBus_, *this, &GameService::ContinueSignalHandler);
  finishConnection_ = Engine::Di::Connect(*signalBus_, *this, &GameService::LevelCompletedSignalHandler);
}

void GameService::OnDisabled() {
  connection_.Disconnect();
  finishConnection_.Disconnect();
}

void GameService::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal) {
  // A daily race is no level's race: the stored level is still to be raced.
  if (signal.LevelNumber() == Managers::LevelsManager::kDailyRaceLevelNumber) return;
  // Stored at once: the game may close on the finish screen, before the next level loads.
  Managers::FinishedRace::RecordFinish(GetWorld().Storage(), levelsManager_->LevelNumber());
}

void GameService::ContinueSignalHandler(const Signals::ContinueSignal& signal) {
  if (signal.IsCollectProgress()) levelsManager_->LoadNext();
}

}  // namespace TessarinFramework::Game::Services
