#pragma once
// Graphic: the common part of everything a canvas draws (texts, images): a colour, a
// drawing material and whether the pointer hits it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace Engine::Ui {

class Graphic : public Component {
 public:
  glm::vec4 color{1.f};       // = opaque white; multiplied with the sprite or glyphs
  bool raycastTarget = true;  // hit by the pointer (and so blocks what lies below)
  MaterialRef material;       // = the renderer's default UI material

  // The colour's alpha.
  float Alpha() const { return color.w; }
  // Sets the colour's alpha, keeping red, green and blue.
  void SetAlpha(float alpha) { color.w = alpha; }

  // The rectangle of this graphic's object on the screen, in pixels.
  Rect ScreenRect() const;
  // Number of enabled stencil masks above this graphic (its own object's mask included
  // unless this graphic is that mask's shape).
  int StencilDepth() const;
  // The material the renderer draws with: `material` plus the stencil properties of the
  // masks above ("_Stencil" = depth, "_StencilComp" = Equal inside a mask, Always outside).
  // Overridable, so a graphic can change how it is drawn (an inverted mask test, say).
  virtual MaterialRef MaterialForRendering() const;
};

}  // namespace Engine::Ui
