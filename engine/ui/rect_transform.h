#pragma once
// RectTransform: where a UI object sits inside its parent's rectangle.
//
// The parent rectangle is that of the nearest ancestor UI object, or the canvas's when the
// parent is the root canvas. Anchors are fractions of the parent rectangle (0,0 bottom
// left .. 1,1 top right); when both anchors are equal the object keeps a fixed size,
// when they differ it stretches with the parent. The pivot is the fraction of the
// object's own rectangle that sits at the anchored position.
//
//   size        = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot point = lerp(anchorMin, anchorMax, pivot) in the parent + anchoredPosition
//
// The object's Transform local scale (x, y) scales the rectangle and its children about
// the pivot, which is what the scale tweens of a popping panel rely on. Rotation is not
// applied to UI. An object without a RectTransform below a canvas fills its parent's
// rectangle (a plain grouping object).
//
// Rectangles are computed from the current window size whenever they are asked for, so
// nothing has to be told when the window is resized.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace Engine {
class GameObject;
}

namespace Engine::Ui {

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};          // = centre of the parent
  glm::vec2 anchorMax{0.5f};          // = centre of the parent
  glm::vec2 pivot{0.5f};              // = centre of the object
  glm::vec2 anchoredPosition{0.f};    // reference units from the anchor point to the pivot
  glm::vec2 sizeDelta{100.f, 100.f};  // reference units added to the anchored span
  // The sides of the rectangle that lie on its parent's edges reach on to the window's edges,
  // past the safe area (backdrops, bands behind a title: things with no text or button to
  // keep inside it; a stretched backdrop then covers the whole window). = false
  bool reachScreenEdges = false;

  // Sets both anchors.
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent exactly: anchors 0..1, no offset, no size delta.
  void StretchToParent();
  // Fixed size at an anchor point of the parent, pivot at the same fraction of itself.
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

  // The rectangle on the screen, in pixels.
  Rect ScreenRect() const;
  // The rectangle in its own reference units, relative to the pivot.
  Rect LocalRect() const;
  // Pixels per reference unit here (canvas scale times the local scales above).
  glm::vec2 PixelScale() const;
};

// The coordinate frame of one UI object: screen = origin + scale * local.
struct UiFrame {
  glm::vec2 origin{0.f};  // screen pixel position of the object's pivot
  glm::vec2 scale{1.f};   // pixels per reference unit
  Rect local;             // the object's rectangle in its own units, relative to its pivot
  Rect window;            // the whole window in the same units as local (size 0: not below a canvas)
  // The rectangle on the screen, in pixels.
  Rect Screen() const { return Rect::FromMinMax(origin + scale * local.min, origin + scale * local.Max()); }
  // Converts a point of the object's own units to screen pixels.
  glm::vec2 ToScreen(glm::vec2 p) const { return origin + scale * p; }
};

// The frame of a UI object, computed from the root canvas (or the window) down to it.
UiFrame ComputeFrame(const GameObject& object);
// The frame of a child from its parent's frame (one step of ComputeFrame).
UiFrame ChildFrame(const UiFrame& parent, const GameObject& child);
// The frame of a root canvas: the whole window in reference units.
UiFrame CanvasFrame(const class Canvas& canvas);

}  // namespace Engine::Ui
