#include "game/ui/mask_invert_image.h"

namespace TessarinFramework::Game {

Engine::Ui::MaterialRef MaskInvertImage::MaterialForRendering() const {
  // A fresh copy every time: the mask above may change between frames.
  Engine::Ui::MaterialRef material = Engine::Ui::Image::MaterialForRendering();
  material.SetInt(Engine::Ui::kStencilCompProperty, kNotEqual);
  return material;
}

}  // namespace TessarinFramework::Game
