/*
 * Opens the reward-progress screen after a finished race and turns a tap on it into the signal
 * that moves the game on. A ContinueSignal from the finish screen shows the view, adds progress,
 * records the reward and starts the wait; OnFrame then polls for the tap and fires a
 * ContinueSignal of its own. The handlers, the routine and OnFrame share the accept-or-refuse
 * state held in tapToContinue_. Constructor has to run before OnEnabled, or nothing is subscribed.
 */
#include "game/controllers/collect_progress_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "game/managers/finished_race.h"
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
  tapToContinue_.SetView(view);
}

void CollectProgressController::OnEnabled() {
  if (!signalBus_) return;
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &CollectProgressController::LevelLoadedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &CollectProgressController::ContinueSignalHandler));
}

void CollectProgressController::OnDisabled() { connections_.DisconnectAll(); }

void CollectProgressController::OnBeforeFirstUpdate() { tapToContinue_.Hide(); }

void CollectProgressController::LevelLoadedSignalHandler(const Signals::LevelLoadedSignal&) { tapToContinue_.Reset(); }

void CollectProgressController::ContinueSignalHandler(const Signals::ContinueSignal& signal) {
  const int progressIndex = GetWorld().Storage().GetInt(Views::CollectProgressView::kProgressIndexKey, 0);
  // The signal that OnFrame fires has IsFinish false and stops at this test, so a tap here can't
  // reopen the screen. An index equal to ProgressCount still opens it.
  if (progressIndex > TODO_Static::ProgressCount || !signal.IsFinish()) return;
  view_->GetGameObject().SetActive(true);
  view_->AddProgress(Views::CollectProgressView::kProgressPerRace, /*force=*/false);
  Managers::FinishedRace::RecordReward(GetWorld().Storage());
  // Refused before the routine starts, so a tap during the delay doesn't continue.
  tapToContinue_.Refuse();
  StartRoutine(ShowingContinue());
}

Engine::Routine CollectProgressController::ShowingContinue() {
  return tapToContinue_.AcceptAfter(collectProgressSettings_->TapToContinueDelay());
}

void CollectProgressController::OnFrame() {
  tapToContinue_.TakeTap(GetWorld().GetInput(), [&] {
    signalBus_->Fire(Signals::ContinueSignal(/*isFinish=*/false, /*isCollectProgress=*/true));
  });
}

}  // namespace TessarinFramework::Game::Controllers
