/*
 * Switches on one of two scene objects according to how the preparation run ended. Injection
 * subscribes a handler to each of the two signals, creation hides both objects, and the signal
 * that arrives later shows its own.
 */
#include "framework/modules/preparation_game_example/show_completed_and_failed_view.h"

#include "engine/core/game_object.h"
#include "engine/di/signal_bus.h"
#include "framework/modules/preparation_game/signals/preparation_signals.h"

namespace TessarinFramework::Modules::PreparationGame::Example {

void ShowCompletedAndFailedView::Constructor(Engine::Di::SignalBus& signalBus) {
  signalBus_ = &signalBus;
  signalBus.Subscribe<PreparationCompletedSignal>(*this, &ShowCompletedAndFailedView::PreparationCompletedHandler);
  signalBus.Subscribe<PreparationFailedSignal>(*this, &ShowCompletedAndFailedView::PreparationFailedHandler);
}

void ShowCompletedAndFailedView::OnCreated() {
  // Both start hidden so neither result shows before its signal; the handles are weak and may be
  // empty, so each is tested before use.
  if (completedParent) completedParent->SetActive(false);
  if (failedParent) failedParent->SetActive(false);
}

void ShowCompletedAndFailedView::PreparationCompletedHandler() {
  if (completedParent) completedParent->SetActive(true);
}

void ShowCompletedAndFailedView::PreparationFailedHandler() {
  if (failedParent) failedParent->SetActive(true);
}

}  // namespace TessarinFramework::Modules::PreparationGame::Example
