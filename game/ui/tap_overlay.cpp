/*
 * Turns pointer presses into taps on an overlay's controls. Input asks Claims, through a
 * registered callback, whether the overlay takes a press; OnFrame then remembers the control under
 * the press and compares it with the one under the release. Derived classes decide what is hit
 * through ControlAt and what follows through Tapped and TappedBeside.
 */
#include "game/ui/tap_overlay.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tap_feedback.h"

namespace TessarinFramework::Game::UI {

bool HitsControl(const Engine::GameObject* control, glm::vec2 screenPoint) {
  if (!control || !control->IsActiveInHierarchy()) return false;
  const auto* rect = control->GetComponent<Engine::Ui::RectTransform>();
  return rect && rect->ScreenRect().Contains(screenPoint);
}

std::optional<glm::vec2> TapOverlay::TapPointOf(const Engine::GameObject* control) const {
  if (!control || !control->IsActiveInHierarchy()) return std::nullopt;
  const auto* rect = control->GetComponent<Engine::Ui::RectTransform>();
  if (!rect) return std::nullopt;
  return rect->ScreenRect().Center();
}

void TapOverlay::OnCreated() {
  // The callback captures this, so the claim must not outlive the object.
  GetWorld().GetInput().AddPressClaim(this, claimOrder_, [this](glm::vec2 p) { return Claims(p); });
}

void TapOverlay::OnDestroyed() { GetWorld().GetInput().RemovePressClaim(this); }

bool TapOverlay::Claims(glm::vec2 screenPoint) const {
  if (!IsActiveAndEnabled()) return false;
  return TakesEveryPress() || ControlAt(screenPoint) != nullptr;
}

void TapOverlay::OnFrame() {
  const Engine::Input& input = GetWorld().GetInput();
  const bool mine = input.PressClaimer() == this;
  // Handled before the release, so a press and release arriving in one frame still make a tap.
  if (input.ClaimedWentDown()) pressed_ = mine ? ControlAt(input.PointerPosition()) : nullptr;
  if (!input.ClaimedWentUp()) return;
  Engine::GameObject* pressed = std::exchange(pressed_, nullptr);
  if (!mine) return;
  Engine::GameObject* released = ControlAt(input.PointerPosition());
  // A press that slides from a control to empty space, or the reverse, matches neither branch and
  // does nothing.
  if (released && released == pressed) {
    Tapped(*released);
    GetWorld().System<Engine::Ui::TapFeedback>().onTap.Invoke();
  } else if (!released && !pressed && TakesEveryPress()) {
    TappedBeside(input.PointerPosition());
  }
}

}  // namespace TessarinFramework::Game::UI
