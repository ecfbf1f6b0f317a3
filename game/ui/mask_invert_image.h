#pragma once
// MaskInvertImage: a UI image drawn only outside the shape of the mask it sits under, so
// the mask's shape is cut out of it (a spotlight hole in a dimmed backdrop, say). Its
// material is a copy of the one it would otherwise draw with, with "_StencilComp" set to 6
// (not equal) instead of 3 (equal); the stencil reference of the mask stays.
#include "engine/ui/image.h"

namespace TessarinFramework::Game {

class MaskInvertImage : public Engine::Ui::Image {
 public:
  // The stencil comparison "not equal" in the numbering of the UI shaders.
  static constexpr int kNotEqual = 6;

  // The default drawing material with the inverted stencil test.
  Engine::Ui::MaterialRef MaterialForRendering() const override;
};

}  // namespace TessarinFramework::Game
