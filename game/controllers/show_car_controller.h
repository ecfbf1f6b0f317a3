#pragma once
// ShowCarController: the car showcase that follows the car-building sequence.
//
//   before the first frame   the showcase is hidden
//   LevelLoadedSignal        taps refused, hint hidden, showcase hidden
//   CarBuildedSignal         the showcase is shown; 2 seconds of game time later the hint
//                            shows and taps are accepted
//   a tap (pointer went down) while the showcase is itself active and taps are accepted:
//                            ContinueSignal(IsFinish false, IsCollectProgress true), showcase hidden
// A tap before the hint is neither taken nor remembered.
#include "engine/core/component.h"
#include "engine/routine/routine.h"
#include "game/controllers/tap_to_continue.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/views/show_car_view.h"

namespace TessarinFramework::Game::Signals {
class LevelLoadedSignal;
class CarBuildedSignal;
}  // namespace TessarinFramework::Game::Signals

namespace TessarinFramework::Game::Controllers {

class ShowCarController : public Engine::Component {
 public:
  // Seconds of game time from the showcase's appearance to the first accepted tap.
  static constexpr float kTapToContinueDelay = 2.f;

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Views::ShowCarView& view);

  void CarBuildedSignalHandler(const Signals::CarBuildedSignal& signal);
  void LevelLoadedSignalHandler(const Signals::LevelLoadedSignal& signal);
  // Waits 2 seconds, then accepts taps and shows the hint.
  Engine::Routine ShowingContinue();

  // True while a tap on the shown showcase continues.
  bool CanContinue() const { return tapToContinue_.CanContinue(); }
  // The showcase is shown and takes a tap now.
  bool AcceptsTap() const { return tapToContinue_.AcceptsTap(); }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnections connections_;  // held while enabled
  Views::ShowCarView* view_ = nullptr;
  TapToContinue<Views::ShowCarView> tapToContinue_;
};

}  // namespace TessarinFramework::Game::Controllers
