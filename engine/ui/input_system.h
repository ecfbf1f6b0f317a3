#pragma once
// InputSystem: turns the primary pointer into button taps, once per frame (its Frame
// hook, after the components' frame updates).
//
// When the pointer goes down, the button that owns the topmost raycast target under it
// is remembered (the nearest enabled Button on that object or above it; a target with no
// button above it claims the press for nobody). When the pointer comes up, that button
// is clicked if it again owns the topmost target under the pointer and is interactable.
// So a press that is dragged off the button and released elsewhere clicks nothing, and a
// panel drawn over a button shields it. Every click is announced on TapFeedback.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/core/world_system.h"

namespace Engine::Ui {

class Button;

class InputSystem : public WorldSystem {
 public:
  explicit InputSystem(World& world) : world_(world) {}

  // The button pressed and not yet released, or nullptr.
  Button* PressedButton() const { return pressed_.Get(); }
  // The button that owns the topmost target at a screen point (enabled, interactable or not).
  Button* ButtonAt(glm::vec2 screenPoint) const;

  void Frame() override;

 private:
  World& world_;
  Weak<Button> pressed_;
};

}  // namespace Engine::Ui
