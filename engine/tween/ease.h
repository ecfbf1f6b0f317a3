#pragma once
// Easing curves: map the linear progress t (0..1) of a tween or blend to its eased value.
namespace Engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InOutSine,
  OutBack,  // overshoots a little past the end, then settles
};

// The eased value of t, with t clamped to 0..1; every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

}  // namespace Engine
