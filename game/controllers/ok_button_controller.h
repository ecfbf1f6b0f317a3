#pragma once
// The controllers of the first-car and first-track screens: levels that present something
// new and end with the player's OK.
//
//   before the first frame   CarBuildSignal, so the HUD stays hidden at this level's load
//                            (the scene starts before the level-loaded signal arrives)
//   the view's OK click      ContinueSignal(IsFinish false, IsCollectProgress true): the
//                            game service loads the next level
// The controller neither shows nor hides its view: the screen is visible as long as its
// scene is.
#include "engine/core/component.h"
#include "engine/ui/callback_list.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "game/views/ok_button_view.h"

namespace TessarinFramework::Game::Controllers {

// The behaviour both controllers share; TView is the matching view.
template <class TView>
class OkButtonController : public Engine::Component {
 public:
  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, TView& view) {
    signalBus_ = &signalBus;
    view_ = &view;
  }

  // Fires ContinueSignal(false, true).
  void OkButtonClickHandler();

 protected:
  void OnBeforeFirstUpdate() override;
  void OnEnabled() override {
    if (view_ && !subscription_) subscription_ = view_->OnOkButtonClick.Add([this] { OkButtonClickHandler(); });
  }
  void OnDisabled() override {
    if (view_ && subscription_) view_->OnOkButtonClick.Remove(subscription_);
    subscription_ = 0;
  }

  Engine::Di::SignalBus* signalBus_ = nullptr;
  TView* view_ = nullptr;

 private:
  Engine::CallbackId subscription_ = 0;
};

// Fires CarBuildSignal before its first frame and ContinueSignal on the OK button.
class FirstCarController : public OkButtonController<Views::FirstCarView> {};

// Fires CarBuildSignal before its first frame and ContinueSignal on the OK button.
class FirstTrackController : public OkButtonController<Views::FirstTrackView> {};

extern template class OkButtonController<Views::FirstCarView>;
extern template class OkButtonController<Views::FirstTrackView>;

}  // namespace TessarinFramework::Game::Controllers
