/*
 * Carries one weak handle, pressed_, from the frame of a press to the frame of its release. Frame
 * tests the press first, so a press and release reported in the same frame still make a click.
 */
#include "engine/ui/input_system.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/tap_feedback.h"

namespace Engine::Ui {

Button* InputSystem::ButtonAt(glm::vec2 screenPoint) const {
  GameObject* hit = HitTest(world_, screenPoint);
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
    for (Button* button : t->GetGameObject().GetComponents<Button>())
      if (button->IsActiveAndEnabled()) return button;
  return nullptr;
}

void InputSystem::Frame() {
  const Input& input = world_.GetInput();
  if (input.PointerWentDown()) {
    Button* button = ButtonAt(input.PointerPosition());
    pressed_ = button && button->IsInteractable() ? button : nullptr;
  }
  if (input.PointerWentUp()) {
    Button* pressed = pressed_.Get();
    // Cleared before the click, so PressedButton() is already nullptr for click handlers, and a
    // release elsewhere ends the press too.
    pressed_.Reset();
    if (pressed && ButtonAt(input.PointerPosition()) == pressed && pressed->IsInteractable()) {
      pressed->Click();
      world_.System<TapFeedback>().onTap.Invoke();
    }
  }
}

}  // namespace Engine::Ui
