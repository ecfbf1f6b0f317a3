/*
 * Maps clamped progress to an eased value with one closed formula per curve, keeping no state
 * between calls.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
      const float u = 1.f - t;
      // The halves meet at 0.5 when t is 0.5; t = 0.75 gives u = 0.25 and 0.9375.
      return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
    }
    case Ease::InOutSine:
      return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      const float u = t - 1.f;
      // At t = 0.5, u is -0.5 and the result is about 1.088, so callers must cope with values
      // above 1.
      return 1.f + u * u * ((s + 1.f) * u + s);
    }
  }
  return t;
}

}  // namespace Engine
