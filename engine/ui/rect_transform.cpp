#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace Engine::Ui {

void RectTransform::StretchToParent() {
  anchorMin = glm::vec2(0.f);
  anchorMax = glm::vec2(1.f);
  anchoredPosition = glm::vec2(0.f);
  sizeDelta = glm::vec2(0.f);
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

Rect RectTransform::ScreenRect() const { return ComputeFrame(GetGameObject()).Screen(); }
Rect RectTransform::LocalRect() const { return ComputeFrame(GetGameObject()).local; }
glm::vec2 RectTransform::PixelScale() const { return ComputeFrame(GetGameObject()).scale; }

UiFrame CanvasFrame(const Canvas& canvas) {
  const float scale = canvas.ScaleFactor();
  const Rect pixels = canvas.PixelRect();
  return {pixels.min, glm::vec2(scale), Rect{glm::vec2(0.f), pixels.size / scale}};
}

UiFrame ChildFrame(const UiFrame& parent, const GameObject& child) {
  glm::vec2 anchorMin{0.f}, anchorMax{1.f}, pivot{0.5f}, position{0.f}, sizeDelta{0.f};
  if (const auto* rect = child.GetComponent<RectTransform>()) {
    anchorMin = rect->anchorMin;
    anchorMax = rect->anchorMax;
    pivot = rect->pivot;
    position = rect->anchoredPosition;
    sizeDelta = rect->sizeDelta;
  }
  const Rect& p = parent.local;
  const glm::vec2 lo = p.min + anchorMin * p.size;
  const glm::vec2 hi = p.min + anchorMax * p.size;
  const glm::vec2 size = (hi - lo) + sizeDelta;
  const glm::vec2 pivotPoint = lo + (hi - lo) * pivot + position;
  const glm::vec3& localScale = child.GetTransform().LocalScale();
  UiFrame frame;
  frame.origin = parent.ToScreen(pivotPoint);
  frame.scale = parent.scale * glm::vec2(localScale.x, localScale.y);
  frame.local = Rect{-pivot * size, size};
  return frame;
}

UiFrame ComputeFrame(const GameObject& object) {
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) return CanvasFrame(*canvas);
  if (const Transform* parent = object.GetTransform().Parent())
    return ChildFrame(ComputeFrame(parent->GetGameObject()), object);
  // A UI object with no canvas above it is laid out against the bare window.
  const glm::vec2 screen = object.GetWorld().GetInput().ScreenSize();
  return ChildFrame(UiFrame{glm::vec2(0.f), glm::vec2(1.f), Rect{glm::vec2(0.f), screen}}, object);
}

}  // namespace Engine::Ui
