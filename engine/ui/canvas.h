#pragma once
// Canvas: the root of a screen-space overlay UI. Everything below its object is laid out
// in reference units and scaled to the window, so a portrait layout authored for
// 1080 x 1920 fits any window; resizing the window keeps every rectangle anchored.
// The layout fills the window's safe area (Input::SafeAreaInsets: inside a phone's camera
// cut-out and home bar); a child that sets RectTransform::reachScreenEdges, a backdrop say,
// reaches on to the window's edges where it touches the safe area's.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace Engine::Ui {

// How reference units become pixels.
enum class CanvasScaleMode {
  ConstantPixelSize,    // scale = constantScaleFactor
  ScaleWithScreenSize,  // scale follows the window against referenceResolution (matchWidthOrHeight)
  ShrinkToFit,          // the whole reference layout fits the window: the smaller of the two ratios
};

class Canvas : public Component {
 public:
  // Canvases with a higher order draw later, on top (ties: the order they are found in).
  int sortingOrder = 0;
  // = ShrinkToFit, so screens narrower than the reference (long phones) never cut the layout off.
  CanvasScaleMode scaleMode = CanvasScaleMode::ShrinkToFit;
  // The resolution the layout was authored for. = 1080 x 1920 (portrait phone)
  glm::vec2 referenceResolution{1080.f, 1920.f};
  // 0 matches the width, 1 the height; values between blend the two in log space. = 0.5
  float matchWidthOrHeight = 0.5f;
  // Pixels per reference unit in ConstantPixelSize mode. = 1
  float constantScaleFactor = 1.f;

  // The whole window in pixels (the overlay covers it).
  Rect PixelRect() const;
  // The window's safe area in pixels: the rectangle the layout fills.
  Rect SafePixelRect() const;
  // Pixels per reference unit for the current safe area's size.
  float ScaleFactor() const;
  // The canvas's own size in reference units (safe area size / scale factor).
  glm::vec2 Size() const;
  // True unless another canvas sits above this one (a nested canvas is laid out as a plain rectangle).
  bool IsRootCanvas() const;
};

}  // namespace Engine::Ui
