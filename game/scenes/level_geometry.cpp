/*
 * Builds the closed centre line from a level's anchors and derives trigger boxes from it by
 * distance along the track. Boxes are laid out flat: directions lose their height before they
 * become rotations, so a slope never tips a volume. The start line's reach is measured by walking
 * the road through the same local box that the line volume functions describe, so a change to
 * those sizes moves the measured reach too.
 */
#include "game/scenes/level_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TessarinFramework::Game::Scenes {

namespace {
// Step of the walks along the road that measure volumes.
constexpr float kMeasureStep = 0.1f;
}  // namespace

Engine::TrackCurve LevelCentreCurve(const LevelFile& level) {
  std::vector<glm::vec3> points;
  points.reserve(level.track.anchors.size());
  for (const auto& anchor : level.track.anchors) points.push_back(LevelPoint(anchor));
  return Engine::TrackCurve(points, /*closed=*/true);
}

Engine::SampledPath LevelCentreLine(const LevelFile& level) {
  return Engine::SampledPath(LevelCentreCurve(level), glm::mat4(1.f), kTrackPathSpacing);
}

// The columns must stay in the order right, up, forward, with right as up cross forward; swapping
// the operands would give a mirror image, which no quaternion can hold. A vertical or zero
// direction falls back to +z.
glm::quat FlatRotation(glm::vec3 forward) {
  forward.y = 0.f;
  forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0.f, 0.f, 1.f);
  const glm::vec3 right = glm::cross(kLevelUp, forward);
  return glm::quat_cast(glm::mat3(right, kLevelUp, forward));
}

glm::vec3 LineVolumeLocalCenter() {
  // With the current sizes z is 9 - 0.5 = 8.5, so the box runs from 0.5 behind the line to 17.5
  // ahead.
  return {0.f, kVolumeBottom + kVolumeHeight * 0.5f, kLineVolumeReach * 0.5f - kLineVolumeLeadIn};
}

glm::vec3 LineVolumeSize(float roadWidth) {
  return {roadWidth + kLineVolumeExtraWidth, kVolumeHeight, kLineVolumeReach};
}

LevelBox MakeTurnBox(const Engine::SampledPath& centre, const LevelTurn& turn, float roadWidth) {
  const glm::vec3 start = centre.GetPointAtDistance(turn.from);
  const glm::vec3 end = centre.GetPointAtDistance(turn.to);
  glm::vec3 along = end - start;
  along.y = 0.f;
  const float length = glm::length(along);
  along = length > 1e-6f ? along / length : glm::vec3(0.f, 0.f, 1.f);
  const glm::vec3 side = glm::cross(kLevelUp, along);
  // Both start at 0 because the two ends lie on the chord itself, so the 0.5 steps may miss the
  // end without harm.
  float minSide = 0.f, maxSide = 0.f;
  for (float d = turn.from; d <= turn.to; d += 0.5f) {
    const float s = glm::dot(centre.GetPointAtDistance(d) - start, side);
    minSide = std::min(minSide, s);
    maxSide = std::max(maxSide, s);
  }
  const float margin = roadWidth * 0.5f + 1.f;
  LevelBox box;
  box.rotation = FlatRotation(along);
  // A bend bulging 10 to one side of a road 12 wide has margin 7, giving 10 + 14 = 24 across,
  // centred 5 off the chord.
  box.size = {maxSide - minSide + 2.f * margin, kVolumeHeight, length};
  box.center = start + along * (length * 0.5f) + side * ((minSide + maxSide) * 0.5f) +
               kLevelUp * (kVolumeBottom + kVolumeHeight * 0.5f);
  return box;
}

DistanceSpan StartLineReach(const Engine::SampledPath& centre, float distance, float roadWidth) {
  const glm::vec3 origin = centre.GetPointAtDistance(distance);
  const glm::quat toLocal = glm::inverse(FlatRotation(centre.GetDirectionAtDistance(distance)));
  const glm::vec3 middle = LineVolumeLocalCenter();
  const glm::vec3 half = LineVolumeSize(roadWidth) * 0.5f;
  auto inside = [&](const glm::vec3& point) {
    const glm::vec3 local = toLocal * (point - origin) - middle;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
  };
  // Edges are tested as well as the centre, since on a bend one edge can still be inside after the
  // centre has left.
  auto roadInside = [&](float d) {
    const glm::vec3 point = centre.GetPointAtDistance(d);
    glm::vec3 right = glm::cross(kLevelUp, centre.GetDirectionAtDistance(d));
    right = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1.f, 0.f, 0.f);
    const glm::vec3 edge = right * (roadWidth * 0.5f);
    return inside(point) || inside(point + edge) || inside(point - edge);
  };
  // Walk out both ways until the road leaves the box; never further than a lap in all.
  const float lap = centre.Length();
  // Grows in both directions until the first step outside, so road that re-enters the box later is
  // not counted. Near the first anchor `from` can drop below 0.
  DistanceSpan span{distance, distance};
  while (span.to - span.from < lap && roadInside(span.to + kMeasureStep)) span.to += kMeasureStep;
  while (span.to - span.from < lap && roadInside(span.from - kMeasureStep)) span.from -= kMeasureStep;
  return span;
}

}  // namespace TessarinFramework::Game::Scenes
