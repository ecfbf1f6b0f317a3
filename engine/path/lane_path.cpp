/*
 * Samples the centre curve, walks it in equal steps, shifts each point along its local +X and fits
 * a new curve through the results.
 */
#include "engine/path/lane_path.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/path/sampled_path.h"

namespace Engine {

TrackCurve MakeLanePath(const TrackCurve& centre, float offset, float anchorSpacing) {
  anchorSpacing = std::max(anchorSpacing, 0.05f);
  const SampledPath sampled(centre, glm::mat4(1.f), std::min(0.1f, anchorSpacing * 0.1f));
  const float length = sampled.Length();
  // A centre without length has no direction to offset from.
  if (length <= 0.f) return centre;
  // Rounding keeps the steps even: length 9 at spacing 2 gives 5 gaps of 1.8. A closed lane omits
  // the final anchor, which would repeat the first.
  const size_t gaps =
      std::max<size_t>(centre.IsClosed() ? 4 : 1, static_cast<size_t>(std::llround(length / anchorSpacing)));
  const size_t count = centre.IsClosed() ? gaps : gaps + 1;
  std::vector<glm::vec3> anchors;
  anchors.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const float d = length * static_cast<float>(k) / static_cast<float>(gaps);
    const glm::quat rotation = sampled.GetRotationAtDistance(d, PathEndMode::Stop);
    anchors.push_back(sampled.GetPointAtDistance(d, PathEndMode::Stop) + rotation * glm::vec3(offset, 0.f, 0.f));
  }
  return TrackCurve(anchors, centre.IsClosed());
}

}  // namespace Engine
