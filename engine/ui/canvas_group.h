#pragma once
// CanvasGroup: settings shared by a UI object and everything below it, so a whole panel
// can be faded or made inert at once. Nested groups multiply their alphas.
#include "engine/core/component.h"

namespace Engine::Ui {

class CanvasGroup : public Component {
 public:
  float alpha = 1.f;           // multiplies the colour alpha of every graphic below
  bool interactable = true;    // false: buttons below ignore taps
  bool blocksRaycasts = true;  // false: nothing below is hit by the pointer
};

}  // namespace Engine::Ui
