/*
 * Checks that the combined pose query of a VertexPath returns exactly what the separate point and
 * rotation queries return, for each end mode and for an empty path.
 */
#include <gtest/gtest.h>

#include "engine/path/vertex_path.h"

namespace Engine {
namespace {

TEST(VertexPathPose, GivesTheSameValuesAsThePointAndRotationQueries) {
  const VertexPath path(BezierPath({{0, 0, 0}, {0, 0, 50}, {40, 0, 60}, {50, 0, 0}}, true), glm::mat4(1.f), 0.2f);
  const float length = path.Length();
  // The distances fall before the start, on both ends, inside and past the end, so each mode has
  // to map out-of-range values too.
  for (EndOfPathInstruction end : {EndOfPathInstruction::Loop, EndOfPathInstruction::Stop, EndOfPathInstruction::Reverse})
    for (float d : {-7.f, 0.f, 10.3f, 0.5f * length, length, 1.5f * length + 3.f}) {
      glm::vec3 point;
      glm::quat rotation;
      path.GetPoseAtDistance(d, point, rotation, end);
      EXPECT_EQ(point, path.GetPointAtDistance(d, end)) << d;
      EXPECT_EQ(rotation, path.GetRotationAtDistance(d, end)) << d;
    }
  const VertexPath empty;
  glm::vec3 point{1.f};
  glm::quat rotation;
  empty.GetPoseAtDistance(3.f, point, rotation);
  EXPECT_EQ(point, empty.GetPointAtDistance(3.f));
  EXPECT_EQ(rotation, empty.GetRotationAtDistance(3.f));
}

}  // namespace
}  // namespace Engine
