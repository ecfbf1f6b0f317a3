#pragma once
// CollectProgressController: when the reward-progress screen opens, and its tap to continue.
//
//   before the first frame   the screen is hidden
//   LevelLoadedSignal        hint hidden, taps refused, screen hidden
//   ContinueSignal           only from the finish screen (IsFinish) while the stored
//                            "ProgressIndex" (absent: 0) is at most TODO_Static.ProgressCount:
//                            the screen is shown, a third of a bar added, taps refused until
//                            tapToContinueDelay later (then the hint shows)
//   a tap (pointer went down) while the screen is itself active and taps are accepted:
//                            ContinueSignal(IsFinish false, IsCollectProgress true), screen hidden
// The controller sits on an object of its own, so hiding the screen does not unsubscribe it.
#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "game/controllers/tap_to_continue.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/content/collect_progress_settings.h"
#include "game/views/collect_progress_view.h"

namespace TessarinFramework::Game::Signals {
class LevelLoadedSignal;
class ContinueSignal;
}  // namespace TessarinFramework::Game::Signals

namespace TessarinFramework::Game::Controllers {

class CollectProgressController : public Engine::Component {
 public:
  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Settings::UI::CollectProgressSettings& collectProgressSettings,
                   Views::CollectProgressView& view);

  void LevelLoadedSignalHandler(const Signals::LevelLoadedSignal& signal);
  void ContinueSignalHandler(const Signals::ContinueSignal& signal);
  // Waits tapToContinueDelay, then accepts taps and shows the hint.
  Engine::Routine ShowingContinue();

  // True while a tap on the shown screen continues.
  bool CanContinue() const { return tapToContinue_.CanContinue(); }
  // The screen is shown and takes a tap now.
  bool AcceptsTap() const { return tapToContinue_.AcceptsTap(); }
  // The screen's view (nullptr until injected).
  const Views::CollectProgressView* View() const { return view_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnections connections_;  // held while enabled
  Settings::UI::CollectProgressSettings* collectProgressSettings_ = nullptr;
  Views::CollectProgressView* view_ = nullptr;
  TapToContinue<Views::CollectProgressView> tapToContinue_;
};

}  // namespace TessarinFramework::Game::Controllers
