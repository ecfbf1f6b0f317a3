#include "game/controllers/show_car_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/signals/car_builded_signal.h"
#include "game/signals/continue_signal.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_loaded_signal.h"

namespace TessarinFramework::Game::Controllers {

void ShowCarController::Constructor(Engine::Di::SignalBus& signalBus, Views::ShowCarView& view) {
  signalBus_ = &signalBus;
  view_ = &view;
}

void ShowCarController::OnEnabled() {
  if (!signalBus_) return;
  signalBus_->Subscribe(*this, &ShowCarController::CarBuildedSignalHandler);
  signalBus_->Subscribe(*this, &ShowCarController::LevelLoadedSignalHandler);
}

void ShowCarController::OnDisabled() {
  if (!signalBus_) return;
  signalBus_->Unsubscribe<Signals::CarBuildedSignal>(*this, &ShowCarController::CarBuildedSignalHandler);
  signalBus_->Unsubscribe<Signals::LevelLoadedSignal>(*this, &ShowCarController::LevelLoadedSignalHandler);
}

void ShowCarController::OnBeforeFirstUpdate() {
  if (view_) view_->GetGameObject().SetActive(false);
}

void ShowCarController::LevelLoadedSignalHandler(const Signals::LevelLoadedSignal&) {
  canContinue = false;
  view_->VisibleTapToContinue(false);
  view_->GetGameObject().SetActive(false);
}

void ShowCarController::CarBuildedSignalHandler(const Signals::CarBuildedSignal&) {
  view_->GetGameObject().SetActive(true);
  StartRoutine(ShowingContinue());
}

Engine::Routine ShowCarController::ShowingContinue() {
  co_await Engine::WaitSeconds(kTapToContinueDelay);
  canContinue = true;
  view_->VisibleTapToContinue(true);
}

bool ShowCarController::AcceptsTap() const { return view_ && canContinue && view_->GetGameObject().IsActiveSelf(); }

void ShowCarController::OnFrame() {
  if (!AcceptsTap() || !GetWorld().GetInput().PointerWentDown()) return;
  signalBus_->Fire(Signals::ContinueSignal(/*isFinish=*/false, /*isCollectProgress=*/true));
  view_->GetGameObject().SetActive(false);
}

}  // namespace TessarinFramework::Game::Controllers
