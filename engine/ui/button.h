#pragma once
// Button: runs its click listeners when tapped: the pointer goes down and comes up again
// inside it, and it is the topmost thing hit both times (InputSystem does the tracking).
//
// A button is hit through its own rectangle and through every raycast-target graphic
// below it whose hit is not claimed by a nearer button. Disabled buttons, buttons on
// inactive objects, non-interactable buttons and buttons under a non-interactable
// CanvasGroup never fire.
#include "engine/core/component.h"
#include "engine/ui/callback_list.h"

namespace Engine::Ui {

class Button : public Component {
 public:
  bool interactable = true;
  CallbackList<> onClick;  // add and remove listeners here; run in the order added

  // Interactable, enabled, on an active object, and no CanvasGroup above forbids it.
  bool IsInteractable() const;
  // Runs the click listeners as a tap would, if the button is interactable.
  void Click();

 protected:
  void OnEnabled() override;
};

}  // namespace Engine::Ui
