/*
 * Computes a UI object's rectangle by recursion: ComputeFrame climbs to the root canvas or the
 * topmost object, then applies ChildFrame once per level on the way back. Nothing is cached, so
 * ScreenRect, LocalRect and PixelScale each repeat the whole climb. Code that needs several of
 * these values can call ComputeFrame once and read them from the frame.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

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
  const Rect safe = canvas.SafePixelRect();
  const Rect window = canvas.PixelRect();
  // Local units start at the safe area's corner, so the window may begin below zero: at scale 2
  // with a safe area starting 60 pixels up, the window's lower edge is at -30.
  return {safe.min, glm::vec2(scale), Rect{glm::vec2(0.f), safe.size / scale},
          Rect{(window.min - safe.min) / scale, window.size / scale}};
}

UiFrame ChildFrame(const UiFrame& parent, const GameObject& child) {
  glm::vec2 anchorMin{0.f}, anchorMax{1.f}, pivot{0.5f}, position{0.f}, sizeDelta{0.f};
  bool reachEdges = false;
  if (const auto* rect = child.GetComponent<RectTransform>()) {
    anchorMin = rect->anchorMin;
    anchorMax = rect->anchorMax;
    pivot = rect->pivot;
    position = rect->anchoredPosition;
    sizeDelta = rect->sizeDelta;
    reachEdges = rect->reachScreenEdges;
  }
  const Rect& p = parent.local;
  const glm::vec2 lo = p.min + anchorMin * p.size;
  const glm::vec2 hi = p.min + anchorMax * p.size;
  glm::vec2 size = (hi - lo) + sizeDelta;
  glm::vec2 pivotPoint = lo + (hi - lo) * pivot + position;
  if (reachEdges && parent.window.size.x > 0.f) {
    // Each side on (or past) the parent's edge moves out to the window's edge.
    constexpr float kOnEdge = 0.5f;  // reference units
    glm::vec2 rmin = pivotPoint - pivot * size, rmax = rmin + size;
    const glm::vec2 pmax = p.Max(), wmin = parent.window.min, wmax = parent.window.Max();
    for (int axis = 0; axis < 2; ++axis) {
      // Taking the min and max means a side can only move outwards; a side already past the
      // window's edge stays put.
      if (rmin[axis] <= p.min[axis] + kOnEdge) rmin[axis] = std::min(rmin[axis], wmin[axis]);
      if (rmax[axis] >= pmax[axis] - kOnEdge) rmax[axis] = std::max(rmax[axis], wmax[axis]);
    }
    size = rmax - rmin;
    // The pivot point must follow the grown rectangle to stay at the same fraction of it: 0..400
    // grown to -30..400 with pivot 0.5 moves it from 200 to 185.
    pivotPoint = rmin + pivot * size;
  }
  const glm::vec3& localScale = child.GetTransform().LocalScale();
  UiFrame frame;
  frame.origin = parent.ToScreen(pivotPoint);
  // Local scale goes into the frame's scale and not into the size, so it carries down to the
  // children while local stays unscaled.
  frame.scale = parent.scale * glm::vec2(localScale.x, localScale.y);
  frame.local = Rect{-pivot * size, size};
  // The whole window carried down in this object's own units, for children at any depth that
  // reach the screen's edges.
  if (parent.window.size.x > 0.f && frame.scale.x != 0.f && frame.scale.y != 0.f) {
    // Undoes this object's own origin and scale, hence the zero test above. At zero scale the
    // window stays empty, and objects further down no longer reach for the edges.
    const glm::vec2 lo = (parent.ToScreen(parent.window.min) - frame.origin) / frame.scale;
    const glm::vec2 hi = (parent.ToScreen(parent.window.Max()) - frame.origin) / frame.scale;
    frame.window = Rect::FromMinMax(lo, hi);
  }
  return frame;
}

UiFrame ComputeFrame(const GameObject& object) {
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) return CanvasFrame(*canvas);
  if (const Transform* parent = object.GetTransform().Parent())
    return ChildFrame(ComputeFrame(parent->GetGameObject()), object);
  // A UI object with no canvas above it is laid out against the bare window.
  const glm::vec2 screen = object.GetWorld().GetInput().ScreenSize();
  // The empty window rectangle switches reachScreenEdges off for this object and those below it.
  return ChildFrame(UiFrame{glm::vec2(0.f), glm::vec2(1.f), Rect{glm::vec2(0.f), screen}, Rect{}}, object);
}

}  // namespace Engine::Ui
