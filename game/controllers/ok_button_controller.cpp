/*
 * Defines the signals that an OK screen fires at its start and on its button.
 */
#include "game/controllers/ok_button_controller.h"

#include "game/signals/car_build_signal.h"
#include "game/signals/continue_signal.h"
#include "game/signals/game_signals.h"

namespace TessarinFramework::Game::Controllers {

template <class TView>
void OkButtonController<TView>::OkButtonClickHandler() {
  signalBus_->Fire(Signals::ContinueSignal(/*isFinish=*/false, /*isCollectProgress=*/true));
}

template <class TView>
void OkButtonController<TView>::OnBeforeFirstUpdate() {
  if (signalBus_) signalBus_->Fire(Signals::CarBuildSignal{});
}

// The member bodies above are visible only in this source file, so another view type needs its own
// instantiation here to link.
template class OkButtonController<Views::FirstCarView>;
template class OkButtonController<Views::FirstTrackView>;

}  // namespace TessarinFramework::Game::Controllers
