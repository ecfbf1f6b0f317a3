#pragma once
// FinishController: when and how the finish screen appears, and its tap to continue.
//
//   before the first frame   the finish screen is hidden
//   LevelLoadedSignal        hint hidden, taps refused, screen hidden
//   LevelCompletedSignal     showDelay later: the leaderboard is filled and shown without
//                            the hint; tapToContinueDelay after that: hint shown, taps accepted
//   a tap (pointer went down) while the screen is itself active and taps are accepted:
//                            ContinueSignal(IsFinish true, IsCollectProgress = the stored
//                            "ProgressIndex" above TODO_Static.ProgressCount), screen hidden
// A tap before the hint is neither taken nor remembered. All waits are in game time. The
// controller sits on an object of its own, so hiding the screen does not unsubscribe it.
#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "game/controllers/tap_to_continue.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/content/finish_settings.h"
#include "game/views/finish_view.h"

namespace TessarinFramework::Game::Signals {
class LevelLoadedSignal;
class LevelCompletedSignal;
}  // namespace TessarinFramework::Game::Signals

namespace TessarinFramework::Game::Controllers {

// The leaderboard of a completed race: the leaders in order, the one at PlayerPlace (from 1)
// marked as the player's.
std::vector<Views::LeaderboardEntry> LeaderboardOf(const Signals::LevelCompletedSignal& signal);

class FinishController : public Engine::Component {
 public:
  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Views::FinishView& view,
                   Settings::UI::FinishSettings& finishSettings);

  void LevelLoadedSignalHandler(const Signals::LevelLoadedSignal& signal);
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);

  // Waits `delay`, then fills and shows the leaderboard and starts ShowingContinue.
  Engine::Routine ShowWaiting(Signals::LevelCompletedSignal signal, float delay);
  // Waits tapToContinueDelay, then accepts taps and shows the hint.
  Engine::Routine ShowingContinue();

  // True while a tap on the shown screen continues (the bot of headless runs asks).
  bool CanContinue() const { return tapToContinue_.CanContinue(); }
  // The screen is shown and takes a tap now.
  bool AcceptsTap() const { return tapToContinue_.AcceptsTap(); }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnections connections_;  // held while enabled
  Views::FinishView* view_ = nullptr;
  Settings::UI::FinishSettings* finishSettings_ = nullptr;
  TapToContinue<Views::FinishView> tapToContinue_;
};

}  // namespace TessarinFramework::Game::Controllers
