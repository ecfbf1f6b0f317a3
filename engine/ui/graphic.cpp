/*
 * Works out how deep a graphic or mask sits in nested stencil masks by walking up the parents, and
 * puts that depth into the material used for drawing. The counts here must agree with the depth
 * the draw list walk tracks, since both describe the same stencil values.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/stencil_mask.h"

namespace Engine::Ui {

namespace {
bool MaskActive(const StencilMask* mask) { return mask && mask->IsActiveAndEnabled(); }
}  // namespace

Rect Graphic::ScreenRect() const { return ComputeFrame(GetGameObject()).Screen(); }

int Graphic::StencilDepth() const {
  int depth = 0;
  const StencilMask* own = GetGameObject().GetComponent<StencilMask>();
  // A mask's shape is drawn to create the mask, so it is not inside it; other graphics on that
  // object are.
  if (MaskActive(own) && own->ShapeGraphic() != this) ++depth;
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (MaskActive(t->GetGameObject().GetComponent<StencilMask>())) ++depth;
  return depth;
}

MaterialRef Graphic::MaterialForRendering() const {
  MaterialRef drawn = material;
  const int depth = StencilDepth();
  drawn.SetInt(kStencilRefProperty, depth);
  drawn.SetInt(kStencilCompProperty, static_cast<int>(depth > 0 ? StencilCompare::Equal : StencilCompare::Always));
  return drawn;
}

int StencilMask::StencilReference() const {
  // Starts at 1 for this mask itself: a mask inside one other active mask gives 2.
  int depth = 1;
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (MaskActive(t->GetGameObject().GetComponent<StencilMask>())) ++depth;
  return depth;
}

Graphic* StencilMask::ShapeGraphic() const {
  // The first enabled graphic in component order is the shape, so component order matters.
  for (Graphic* g : GetGameObject().GetComponents<Graphic>())
    if (g->IsEnabled()) return g;
  return nullptr;
}

}  // namespace Engine::Ui
