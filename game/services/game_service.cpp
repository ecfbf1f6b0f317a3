#include "game/services/game_service.h"

#include "engine/di/signal_bus.h"
#include "game/managers/levels_manager.h"
#include "game/signals/continue_signal.h"
#include "game/signals/game_signals.h"

namespace TessarinFramework::Game::Services {

void GameService::Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager) {
  signalBus_ = &signalBus;
  levelsManager_ = &levelsManager;
}

void GameService::OnEnabled() {
  if (!signalBus_) return;
  connection_ = Engine::Di::Connect(*signalBus_, *this, &GameService::ContinueSignalHandler);
}

void GameService::OnDisabled() { connection_.Disconnect(); }

void GameService::ContinueSignalHandler(const Signals::ContinueSignal& signal) {
  if (signal.IsCollectProgress()) levelsManager_->LoadNext();
}

}  // namespace TessarinFramework::Game::Services
