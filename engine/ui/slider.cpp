/*
 * Keeps a value within a range and mirrors it in the anchors of a fill rectangle. Range and
 * fraction changes go through SetValue(), which clamps, updates the fill and then tells the
 * listeners.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace Engine::Ui {

void Slider::SetRange(float min, float max) {
  min_ = min;
  // Keeps min_ <= max_, which std::clamp requires.
  max_ = std::max(min, max);
  SetValue(value_);
}

void Slider::SetValue(float value) {
  // NaN would pass through the clamp and, being unequal to itself, count as a change each time.
  if (std::isnan(value)) value = min_;
  if (wholeNumbers) value = std::round(value);
  // Clamping comes after rounding, so a fractional bound wins: 2.6 in 0..2.5 rounds to 3 and ends
  // at 2.5.
  value = std::clamp(value, min_, max_);
  const bool changed = value != value_;
  value_ = value;
  UpdateFill();
  if (changed) onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) fraction = 0.f;
  SetValue(min_ + (max_ - min_) * std::clamp(fraction, 0.f, 1.f));
}

void Slider::SetFillRect(RectTransform* fill) {
  fill_ = fill;
  UpdateFill();
}

// Writes anchors only; the fill's own size delta is still added to the span.
void Slider::UpdateFill() {
  RectTransform* fill = fill_.Get();
  if (!fill) return;
  const float n = NormalizedValue();
  switch (direction) {
    case SliderDirection::LeftToRight:
      fill->SetAnchors({0.f, 0.f}, {n, 1.f});
      break;
    case SliderDirection::RightToLeft:
      // A fraction of 0.25 spans 0.75..1.
      fill->SetAnchors({1.f - n, 0.f}, {1.f, 1.f});
      break;
    case SliderDirection::BottomToTop:
      fill->SetAnchors({0.f, 0.f}, {1.f, n});
      break;
    case SliderDirection::TopToBottom:
      fill->SetAnchors({0.f, 1.f - n}, {1.f, 1.f});
      break;
  }
}

}  // namespace Engine::Ui
