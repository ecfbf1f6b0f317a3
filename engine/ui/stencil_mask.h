#pragma once
// StencilMask: clips everything below its object to the shape of its object. The shape
// is the first enabled graphic on the mask's object (so a round sprite gives a round
// mask) or, without one, the object's rectangle.
//
// For the renderer: the mask's shape is drawn into the stencil buffer, incrementing where
// the stencil holds StencilReference() - 1; every graphic below draws where the stencil
// equals StencilReference(); after the children the shape is drawn again, decrementing.
// The draw list (CollectDrawList) spells these steps out item by item.
#include "engine/core/component.h"

namespace Engine::Ui {

class Graphic;

class StencilMask : public Component {
 public:
  bool showMaskGraphic = true;  // false: the shape only writes the stencil, it is not seen

  // Nesting depth, 1 for an outermost mask: the stencil value inside this mask.
  int StencilReference() const;
  // The graphic that gives the mask its shape, or nullptr (the rectangle is used).
  Graphic* ShapeGraphic() const;
};

}  // namespace Engine::Ui
