#include <gtest/gtest.h>

#include <vector>

#include "engine/path/sampled_path.h"

namespace Engine {
namespace {

TEST(SampledPathPose, GivesTheSameValuesAsThePointAndRotationQueries) {
  const SampledPath path(TrackCurve({{0, 0, 0}, {0, 0, 50}, {40, 0, 60}, {50, 0, 0}}, true), glm::mat4(1.f), 0.2f);
  const float length = path.Length();
  for (PathEndMode end : {PathEndMode::Loop, PathEndMode::Stop, PathEndMode::Reverse})
    for (float d : {-7.f, 0.f, 10.3f, 0.5f * length, length, 1.5f * length + 3.f}) {
      glm::vec3 point;
      glm::quat rotation;
      path.GetPoseAtDistance(d, point, rotation, end);
      EXPECT_EQ(point, path.GetPointAtDistance(d, end)) << d;
      EXPECT_EQ(rotation, path.GetRotationAtDistance(d, end)) << d;
    }
  const SampledPath empty;
  glm::vec3 point{1.f};
  glm::quat rotation;
  empty.GetPoseAtDistance(3.f, point, rotation);
  EXPECT_EQ(point, empty.GetPointAtDistance(3.f));
  EXPECT_EQ(rotation, empty.GetRotationAtDistance(3.f));
}

// A follower's hint changes only where the search starts: small steps forward, a jump
// further than the hint's window, a step back, the wrap past the start and a hint carried
// over from a longer path all give exactly the unhinted pose.
TEST(SampledPathPose, AHintGivesTheSameValuesWhereverTheFollowerGoes) {
  const SampledPath path(TrackCurve({{0, 0, 0}, {0, 0, 50}, {40, 0, 60}, {50, 0, 0}}, true), glm::mat4(1.f), 0.2f);
  const float length = path.Length();
  const SampledPath longer(TrackCurve({{0, 0, 0}, {0, 0, 500}, {400, 0, 600}, {500, 0, 0}}, true), glm::mat4(1.f),
                           0.2f);
  SampledPath::Hint hint;
  glm::vec3 ignoredPoint;
  glm::quat ignoredRotation;
  longer.GetPoseAtDistance(0.8f * longer.Length(), ignoredPoint, ignoredRotation, PathEndMode::Loop, &hint);
  std::vector<float> route = {
      3.f, 3.05f, 3.2f, 3.2f, 4.1f, 40.f, 39.9f, 0.f, length - 0.3f, length + 0.4f, length, -0.1f, 2.f * length + 7.f};
  for (float d = 10.f; d < 30.f; d += 0.37f) route.push_back(d);
  for (float d : route) {
    glm::vec3 hintedPoint, point;
    glm::quat hintedRotation, rotation;
    path.GetPoseAtDistance(d, hintedPoint, hintedRotation, PathEndMode::Loop, &hint);
    path.GetPoseAtDistance(d, point, rotation, PathEndMode::Loop);
    EXPECT_EQ(hintedPoint, point) << d;
    EXPECT_EQ(hintedRotation, rotation) << d;
  }
}

}  // namespace
}  // namespace Engine
