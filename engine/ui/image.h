#pragma once
// Image: a sprite (by name; the renderer owns the textures) tinted by a colour, drawn
// whole or filled up to a fraction, as progress bars are.
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/graphic.h"

namespace Engine::Ui {

enum class ImageType { Simple, Filled };
// Direction a filled image grows in.
enum class FillMethod { Horizontal, Vertical };
// Which edge a filled image grows from: Start = left or bottom, End = right or top.
enum class FillOrigin { Start, End };

class Image : public Graphic {
 public:
  std::string sprite;  // = none: a plain rectangle in `color`
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;

  // Fraction shown by a filled image, 0..1. = 1
  float FillAmount() const { return fillAmount_; }
  // Sets the fraction, clamped to 0..1 (NaN counts as 0).
  void SetFillAmount(float amount);

  // The part of a rectangle a filled image covers, with the matching part of the sprite.
  struct Region {
    Rect rect;
    glm::vec2 uvMin{0.f};
    glm::vec2 uvMax{1.f};
  };
  // The visible region of this image when drawn in `rect` (all of it unless Filled).
  Region VisibleRegion(const Rect& rect) const;

 private:
  float fillAmount_ = 1.f;
};

}  // namespace Engine::Ui
