/*
 * Crops an image to its fill fraction, cutting rectangle and sprite coordinates alike so that the
 * sprite is not squeezed.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

// std::clamp would let NaN through, so it is caught first.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f); }

Image::Region Image::VisibleRegion(const Rect& rect) const {
  Region region{rect, glm::vec2(0.f), glm::vec2(1.f)};
  if (type != ImageType::Filled) return region;
  const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
  const float shown = rect.size[axis] * fillAmount_;
  region.rect.size[axis] = shown;
  if (fillOrigin == FillOrigin::End) {
    // Filled to 0.25 from the end, a span from 100 to 300 starts at 250 and u at 0.75.
    region.rect.min[axis] = rect.min[axis] + rect.size[axis] - shown;
    region.uvMin[axis] = 1.f - fillAmount_;
  } else {
    region.uvMax[axis] = fillAmount_;
  }
  return region;
}

}  // namespace Engine::Ui
