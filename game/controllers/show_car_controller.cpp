/*
 * Presents a finished car and waits for a tap to move on. CarBuildedSignal shows the view and
 * starts the wait, after which OnFrame can take the tap and fire ContinueSignal; a level load
 * resets the screen.
 */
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
  tapToContinue_.SetView(view);
}

void ShowCarController::OnEnabled() {
  if (!signalBus_) return;
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &ShowCarController::CarBuildedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &ShowCarController::LevelLoadedSignalHandler));
}

void ShowCarController::OnDisabled() { connections_.DisconnectAll(); }

void ShowCarController::OnBeforeFirstUpdate() { tapToContinue_.Hide(); }

void ShowCarController::LevelLoadedSignalHandler(const Signals::LevelLoadedSignal&) { tapToContinue_.Reset(); }

void ShowCarController::CarBuildedSignalHandler(const Signals::CarBuildedSignal&) {
  view_->GetGameObject().SetActive(true);
  StartRoutine(ShowingContinue());
}

// The delay is a constant of the class, where the finish and reward-progress screens read theirs
// from settings.
Engine::Routine ShowCarController::ShowingContinue() { return tapToContinue_.AcceptAfter(kTapToContinueDelay); }

void ShowCarController::OnFrame() {
  tapToContinue_.TakeTap(GetWorld().GetInput(), [&] {
    // With IsFinish false, CollectProgressController ignores this signal, so a tap here does not
    // open the reward-progress screen.
    signalBus_->Fire(Signals::ContinueSignal(/*isFinish=*/false, /*isCollectProgress=*/true));
  });
}

}  // namespace TessarinFramework::Game::Controllers
