/*
 * Runs the steps as a chain of short routines on the host. Each Stepping advances the shared
 * index, fires a status, waits a frame and starts one step, whose success callback starts a fresh
 * Stepping for the next. Once the index reaches the list's size the completion signals go out
 * instead, while a failure starts no new routine and so ends the chain.
 */
#include "framework/modules/preparation_game/preparation_game_service.h"

#include "engine/di/signal_bus.h"
#include "framework/modules/preparation_game/preparation_routine_host.h"
#include "framework/modules/preparation_game/signals/preparation_signals.h"

namespace TessarinFramework::Modules::PreparationGame {

PreparationGameService::PreparationGameService(Engine::Di::SignalBus& signalBus, PreparationRoutineHost& routineHost)
    : signalBus_(signalBus), routineHost_(routineHost) {}

void PreparationGameService::Add(std::shared_ptr<IPreparationItem> item) {
  if (item) actionsList_.push_back(std::move(item));
}

void PreparationGameService::Run() {
  // Stepping increments before it reads, so -1 makes index 0 the first step.
  currentActionIndex_ = -1;
  routineHost_.StartRoutine(Stepping());
}

float PreparationGameService::PercentOf(int index) const {
  // In single precision, in this order, so the screen shows the same figures everywhere.
  return static_cast<float>(index) * 100.0f / static_cast<float>(actionsList_.size());
}

Engine::Routine PreparationGameService::Stepping() {
  const int index = ++currentActionIndex_;
  if (index < static_cast<int>(actionsList_.size())) {
    // A copy, not a reference into the list: an Add during the wait may reallocate the vector.
    std::shared_ptr<IPreparationItem> item = actionsList_[static_cast<size_t>(index)];
    signalBus_.Fire(PreparationStatusSignal(PercentOf(index), item->LoadingMessage(), false, false));
    co_await Engine::NextFrame();
    item->StartLoading([this] { PreparationItemSuccessHandler(); },
                       [this](const std::string& message) { PreparationItemFailedHandler(message); });
    co_return;
  }
  // An empty list comes straight here, since index 0 is not below size 0.
  signalBus_.Fire(PreparationStatusSignal(100.0f, std::string(), true, false));
  signalBus_.Fire(PreparationCompletedSignal());
}

void PreparationGameService::PreparationItemSuccessHandler() { routineHost_.StartRoutine(Stepping()); }

void PreparationGameService::PreparationItemFailedHandler(const std::string& failedMessage) {
  // The index still names the failed step: with 4 steps, a failure of the third reports 50.
  signalBus_.Fire(PreparationStatusSignal(PercentOf(currentActionIndex_), failedMessage, false, true));
  signalBus_.Fire(PreparationFailedSignal());
}

}  // namespace TessarinFramework::Modules::PreparationGame
