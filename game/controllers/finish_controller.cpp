/*
 * Shows the finish screen some time after a level is completed and turns a tap on it into a
 * ContinueSignal. LevelCompletedSignalHandler starts ShowWaiting, which fills and shows the view
 * and then starts ShowingContinue, so the two delays run one after the other. OnFrame polls
 * tapToContinue_, whose state the load handler and both routines also change. Constructor has to
 * run before OnEnabled, or nothing is subscribed.
 */
#include "game/controllers/finish_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "game/managers/levels_manager.h"
#include "game/signals/continue_signal.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/level_loaded_signal.h"
#include "game/todo_static.h"
#include "game/views/collect_progress_view.h"

namespace TessarinFramework::Game::Controllers {

std::vector<Views::LeaderboardEntry> LeaderboardOf(const Signals::LevelCompletedSignal& signal) {
  std::vector<Views::LeaderboardEntry> entries;
  const std::vector<std::string>& leaders = signal.LeadersList();
  // Places count from 1 and indices from 0: with PlayerPlace 2, the entry at index 1 is marked. A
  // place outside the list marks no entry.
  for (size_t i = 0; i < leaders.size(); ++i)
    entries.emplace_back(leaders[i], static_cast<int32_t>(i + 1) == signal.PlayerPlace());
  return entries;
}

void FinishController::Constructor(Engine::Di::SignalBus& signalBus, Views::FinishView& view,
                                   Settings::UI::FinishSettings& finishSettings) {
  signalBus_ = &signalBus;
  view_ = &view;
  tapToContinue_.SetView(view);
  finishSettings_ = &finishSettings;
}

void FinishController::OnEnabled() {
  if (!signalBus_) return;
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &FinishController::LevelLoadedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &FinishController::LevelCompletedSignalHandler));
}

void FinishController::OnDisabled() { connections_.DisconnectAll(); }

void FinishController::OnBeforeFirstUpdate() { tapToContinue_.Hide(); }

void FinishController::LevelLoadedSignalHandler(const Signals::LevelLoadedSignal&) { tapToContinue_.Reset(); }

void FinishController::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal) {
  // A daily race has a finish screen of its own (game/daily/daily_race.h).
  if (signal.LevelNumber() == Managers::LevelsManager::kDailyRaceLevelNumber) return;
  StartRoutine(ShowWaiting(signal, finishSettings_->ShowDelay()));
}

// The signal is taken by value because the coroutine resumes after the delay, when the handler's
// reference may no longer be valid.
Engine::Routine FinishController::ShowWaiting(Signals::LevelCompletedSignal signal, float delay) {
  co_await Engine::WaitSeconds(delay);
  view_->FillLeaderboard(LeaderboardOf(signal));
  view_->SetLevel(signal.LevelNumber());
  view_->GetGameObject().SetActive(true);
  view_->VisibleTapToContinue(false);
  tapToContinue_.Refuse();
  StartRoutine(ShowingContinue());
}

Engine::Routine FinishController::ShowingContinue() {
  return tapToContinue_.AcceptAfter(finishSettings_->TapToContinueDelay());
}

void FinishController::OnFrame() {
  tapToContinue_.TakeTap(GetWorld().GetInput(), [&] {
    // The index is read at the moment of the tap, not when the screen opened. At or below
    // ProgressCount the flag is false, and CollectProgressController, which makes the same
    // comparison, opens its screen on this signal.
    const int progressIndex = GetWorld().Storage().GetInt(Views::CollectProgressView::kProgressIndexKey, 0);
    signalBus_->Fire(Signals::ContinueSignal(/*isFinish=*/true, progressIndex > TODO_Static::ProgressCount));
  });
}

}  // namespace TessarinFramework::Game::Controllers
