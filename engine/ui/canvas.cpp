#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace Engine::Ui {

Rect Canvas::PixelRect() const { return {glm::vec2(0.f), GetWorld().GetInput().ScreenSize()}; }

float Canvas::ScaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0.f ? constantScaleFactor : 1.f;
  const glm::vec2 screen = GetWorld().GetInput().ScreenSize();
  if (screen.x <= 0.f || screen.y <= 0.f || referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
  if (scaleMode == CanvasScaleMode::ShrinkToFit)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blending in log space keeps a window twice as wide and half as high at scale 1 for match 0.5.
  const float match = glm::clamp(matchWidthOrHeight, 0.f, 1.f);
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::Size() const { return PixelRect().size / ScaleFactor(); }

bool Canvas::IsRootCanvas() const {
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (t->GetGameObject().GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace Engine::Ui
