#pragma once
// The UI as the renderer draws it and as the pointer hits it.
//
// CollectDrawList walks every active, enabled root canvas in sorting order (ties: the
// order the canvases are found in), and below each canvas every active object depth
// first, parents before children, components in their order. The result lists what to
// draw, back to front, with everything already resolved: screen rectangles, colours with
// the CanvasGroup alphas applied, the material (stencil properties included) and the
// stencil steps of masks. The renderer needs nothing else from the UI classes.
//
// HitTest asks the same walk for the topmost raycast target under a screen point: the
// last one in drawing order whose rectangle (clipped by the masks above it) holds the
// point. Graphics with raycastTarget and buttons are targets; a CanvasGroup with
// blocksRaycasts off removes its whole subtree.
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/ui_types.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace Engine::Ui {

class Canvas;
class Graphic;
class Image;
class Text;
class StencilMask;

// What the renderer does to the stencil buffer for an item.
enum class StencilOp {
  Keep,       // a graphic: test only (material "_Stencil" / "_StencilComp")
  Increment,  // a mask begins: draw its shape where the stencil equals stencilRef, adding 1
  Decrement,  // a mask ends: draw its shape where the stencil equals stencilRef, taking 1
};

struct DrawItem {
  const Canvas* canvas = nullptr;     // the root canvas it belongs to
  const Graphic* graphic = nullptr;   // what is drawn (nullptr: a mask without a graphic, use `rect`)
  const Text* text = nullptr;         // set when graphic is a Text
  const Image* image = nullptr;       // set when graphic is an Image
  const StencilMask* mask = nullptr;  // set for the two stencil steps of a mask
  Rect rect;                          // screen pixels
  glm::vec2 pixelScale{1.f};          // pixels per reference unit (font size x pixelScale.y = pixels)
  glm::vec4 color{1.f};               // the graphic's colour, alpha times the CanvasGroup alphas
  MaterialRef material;               // the graphic's MaterialForRendering()
  StencilOp stencilOp = StencilOp::Keep;
  int stencilRef = 0;      // Keep: the reference to test; Increment/Decrement: the value tested
  bool colorWrite = true;  // false for mask steps that only touch the stencil
  bool clipped = false;    // inside at least one mask
  Rect clipRect;           // the overlap of the masks' rectangles (when clipped)
};

// Everything to draw this frame, back to front.
std::vector<DrawItem> CollectDrawList(World& world);

// The object of the topmost raycast target at a screen point (pixels), or nullptr.
GameObject* HitTest(World& world, glm::vec2 screenPoint);

}  // namespace Engine::Ui
