#include "game/controllers/collect_progress_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "game/signals/continue_signal.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_loaded_signal.h"
#include "game/todo_static.h"

namespace TessarinFramework::Game::Controllers {

void CollectProgressController::Constructor(Engine::Di::SignalBus& signalBus,
                                            Settings::UI::CollectProgressSettings& collectProgressSettings,
                                            Views::CollectProgressView& view) {
  signalBus_ = &signalBus;
  collectProgressSettings_ = &collectProgressSettings;
  view_ = &view;
}

void CollectProgressController::OnEnabled() {
  if (!signalBus_) return;
  signalBus_->Subscribe(*this, &CollectProgressController::LevelLoadedSignalHandler);
  signalBus_->Subscribe(*this, &CollectProgressController::ContinueSignalHandler);
}

void CollectProgressController::OnDisabled() {
  if (!signalBus_) return;
  signalBus_->Unsubscribe<Signals::LevelLoadedSignal>(*this, &CollectProgressController::LevelLoadedSignalHandler);
  signalBus_->Unsubscribe<Signals::ContinueSignal>(*this, &CollectProgressController::ContinueSignalHandler);
}

void CollectProgressController::OnBeforeFirstUpdate() {
  if (view_) view_->GetGameObject().SetActive(false);
}

void CollectProgressController::LevelLoadedSignalHandler(const Signals::LevelLoadedSignal&) {
  canContinue = false;
  view_->VisibleTapToContinue(false);
  view_->GetGameObject().SetActive(false);
}

void CollectProgressController::ContinueSignalHandler(const Signals::ContinueSignal& signal) {
  const int progressIndex = GetWorld().Storage().GetInt(Views::CollectProgressView::kProgressIndexKey, 0);
  if (progressIndex > TODO_Static::ProgressCount || !signal.IsFinish()) return;
  view_->GetGameObject().SetActive(true);
  view_->AddProgress(Views::CollectProgressView::kProgressPerRace, /*force=*/false);
  canContinue = false;
  StartRoutine(ShowingContinue());
}

Engine::Routine CollectProgressController::ShowingContinue() {
  co_await Engine::WaitSeconds(collectProgressSettings_->TapToContinueDelay());
  canContinue = true;
  view_->VisibleTapToContinue(true);
}

bool CollectProgressController::AcceptsTap() const {
  return view_ && canContinue && view_->GetGameObject().IsActiveSelf();
}

void CollectProgressController::OnFrame() {
  if (!AcceptsTap() || !GetWorld().GetInput().PointerWentDown()) return;
  signalBus_->Fire(Signals::ContinueSignal(/*isFinish=*/false, /*isCollectProgress=*/true));
  view_->GetGameObject().SetActive(false);
}

}  // namespace TessarinFramework::Game::Controllers
