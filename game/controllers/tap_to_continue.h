#pragma once
// TapToContinue: the tap-to-continue behaviour the finish, reward-progress and car-showcase
// controllers share. The controller owns one and keeps its own signals; this keeps when a
// tap is taken:
//
//   Hide             the screen is hidden (before the controller's first frame)
//   Reset            hint hidden, taps refused, screen hidden (at every level load)
//   Refuse           taps refused (the screen is shown anew)
//   AcceptAfter(s)   a routine: s seconds of game time later, hint shown and taps accepted
//   TakeTap          on a pointer that went down while the screen is itself active and taps
//                    are accepted: the controller's continuation runs, then the screen hides
// A tap before the hint is neither taken nor remembered. TView is the screen's view: a
// component with VisibleTapToContinue(bool).
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/routine/routine.h"

namespace TessarinFramework::Game::Controllers {

template <class TView>
class TapToContinue {
 public:
  // The screen's view, once injected (nothing works before).
  void SetView(TView& view) { view_ = &view; }

  void Hide() {
    if (view_) Screen().SetActive(false);
  }
  void Reset() {
    canContinue_ = false;
    view_->VisibleTapToContinue(false);
    Screen().SetActive(false);
  }
  void Refuse() { canContinue_ = false; }
  Engine::Routine AcceptAfter(float delaySeconds) {
    co_await Engine::WaitSeconds(delaySeconds);
    canContinue_ = true;
    view_->VisibleTapToContinue(true);
  }

  // True while a tap on the shown screen continues.
  bool CanContinue() const { return canContinue_; }
  // The screen is shown and takes a tap now.
  bool AcceptsTap() const { return view_ && canContinue_ && view_->GetGameObject().IsActiveSelf(); }

  // Called every frame: on a tap the screen takes, runs `onContinue` (which fires the
  // controller's ContinueSignal) and then hides the screen.
  template <class F>
  void TakeTap(const Engine::Input& input, F&& onContinue) {
    if (!AcceptsTap() || !input.PointerWentDown()) return;
    std::forward<F>(onContinue)();
    Screen().SetActive(false);
  }

 private:
  Engine::GameObject& Screen() const { return view_->GetGameObject(); }

  TView* view_ = nullptr;
  bool canContinue_ = false;
};

}  // namespace TessarinFramework::Game::Controllers
