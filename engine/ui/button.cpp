/*
 * Decides whether a button may fire and runs its listeners, with the check made afresh on every
 * Click.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_system.h"

namespace Engine::Ui {

bool Button::IsInteractable() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  // The walk starts at the button's own object, so a group there counts too.
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    for (CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>())
      if (group->IsEnabled() && !group->interactable) return false;
  return true;
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

// The input system only runs once something can be tapped.
void Button::OnEnabled() { GetWorld().System<InputSystem>(); }

}  // namespace Engine::Ui
