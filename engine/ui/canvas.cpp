/*
 * Turns the window size and safe-area insets into pixel rectangles, and derives the scale and the
 * size in reference units from the safe one. Nothing is cached: each call reads the input again,
 * so a resize shows at once.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace Engine::Ui {

Rect Canvas::PixelRect() const { return {glm::vec2(0.f), GetWorld().GetInput().ScreenSize()}; }

Rect Canvas::SafePixelRect() const {
  const Input& input = GetWorld().GetInput();
  const glm::vec2 screen = input.ScreenSize();
  const Input::Insets in = input.SafeAreaInsets();
  // Negative insets count as zero, and hi never falls below lo, so oversized insets give an empty
  // rectangle, not a negative size.
  const glm::vec2 lo = glm::min(glm::vec2(std::max(0.f, in.left), std::max(0.f, in.bottom)), screen);
  const glm::vec2 hi = glm::max(lo, glm::vec2(screen.x - std::max(0.f, in.right), screen.y - std::max(0.f, in.top)));
  return {lo, hi - lo};
}

float Canvas::ScaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0.f ? constantScaleFactor : 1.f;
  const glm::vec2 screen = SafePixelRect().size;
  // Keeps the divisions and logarithms below defined; Size() divides by this result.
  if (screen.x <= 0.f || screen.y <= 0.f || referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
  if (scaleMode == CanvasScaleMode::ShrinkToFit)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blending in log space keeps a window twice as wide and half as high at scale 1 for match 0.5.
  const float match = glm::clamp(matchWidthOrHeight, 0.f, 1.f);
  // Twice the reference width at equal height gives logs 1 and 0, so match 0.5 scales by 2^0.5,
  // about 1.41.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::Size() const { return SafePixelRect().size / ScaleFactor(); }

bool Canvas::IsRootCanvas() const {
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (t->GetGameObject().GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace Engine::Ui
