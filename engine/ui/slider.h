#pragma once
// Slider: a value between a minimum and a maximum, shown by stretching a fill rectangle
// (usually a child) over that fraction of its parent. Display only: the pointer does not
// drag it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/callback_list.h"
#include "engine/ui/rect_transform.h"

namespace Engine::Ui {

class RectTransform;

// Which way the fill grows as the value rises.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;           // values are rounded to whole numbers
  CallbackList<float> onValueChanged;  // the new value, after every change

  float MinValue() const { return min_; }  // = 0
  float MaxValue() const { return max_; }  // = 1
  // Sets the range (a maximum below the minimum is raised to it) and re-clamps the value.
  void SetRange(float min, float max);
  float Value() const { return value_; }
  // Sets the value, clamped to the range; listeners hear of it only when it changes.
  void SetValue(float value);
  // The value as a fraction of the range, 0..1 (0 for an empty range).
  float NormalizedValue() const;
  // Sets the value from a fraction of the range, clamped to 0..1.
  void SetNormalizedValue(float fraction);

  // The rectangle stretched to show the value (nullptr = none).
  void SetFillRect(RectTransform* fill);
  RectTransform* FillRect() const { return fill_.Get(); }

 protected:
  void OnEnabled() override { UpdateFill(); }

 private:
  void UpdateFill();

  float min_ = 0.f;
  float max_ = 1.f;
  float value_ = 0.f;
  Weak<RectTransform> fill_;
};

}  // namespace Engine::Ui
