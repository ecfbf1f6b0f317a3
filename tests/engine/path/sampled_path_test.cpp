/*
 * Checks SampledPath, which turns a TrackCurve and a transform into points at a small, even
 * spacing and answers queries by distance along them. The shapes are chosen so that lengths,
 * points and directions can be worked out by hand: circles, a straight-sided rectangle and a tight
 * hairpin. Queries are tried in both directions, from distance to point and from point back to
 * distance, and beyond both ends of the path. Lanes from MakeLanePath are sampled and checked the
 * same way.
 */
#include "engine/path/sampled_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/path/lane_path.h"
#include "engine/path/track_curve.h"

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Anchors go round from +X towards +Z. The last one stops a step short of the first, since the
// curve closes itself and a repeated anchor would add a segment without length.
TrackCurve Circle(float radius, int anchors) {
  std::vector<glm::vec3> points;
  for (int k = 0; k < anchors; ++k) {
    const float a = 2.f * kPi * static_cast<float>(k) / static_cast<float>(anchors);
    points.push_back({radius * std::cos(a), 0.f, radius * std::sin(a)});
  }
  return TrackCurve(points);
}

// A 10 x 20 rectangle with straight sides: up +Z first, then +X, back -Z, back -X.
TrackCurve Rectangle() {
  TrackCurve path({{0, 0, 0}, {0, 0, 20}, {10, 0, 20}, {10, 0, 0}});
  // Zero handles make every segment a straight line, so the length is exactly 20 + 10 + 20 + 10 =
  // 60 and the corners lie at 20, 30 and 50.
  for (size_t i = 0; i < path.AnchorCount(); ++i) path.SetHandles(i, glm::vec3(0.f), glm::vec3(0.f));
  return path;
}

// A closed hairpin: two long straights 3 units apart, so closest points must not jump across.
TrackCurve Hairpin() {
  return TrackCurve({{0, 0, 0}, {0, 0, 40}, {1.5f, 0, 42}, {3, 0, 40}, {3, 0, 0}, {1.5f, 0, -2}});
}

// Compares by the distance between the two points, so the tolerance is a radius and not a limit
// for each axis.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(glm::length(actual - expected), 0.f, tolerance)
      << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(SampledPathTest, LengthOfKnownShapes) {
  // The scale is applied first and the move after it. Moving leaves the length alone, so the
  // rectangle's 60 becomes 120.
  const glm::mat4 moved = glm::scale(glm::translate(glm::mat4(1.f), {5.f, 1.f, -3.f}), glm::vec3(2.f));
  const struct {
    const char* name;
    TrackCurve path;
    glm::mat4 transform;
    float expected;
    float tolerance;
  } cases[] = {
      {"circle of 4 anchors", Circle(10.f, 4), glm::mat4(1.f), 2.f * kPi * 10.f, 0.015f},
      {"circle of 16 anchors", Circle(10.f, 16), glm::mat4(1.f), 2.f * kPi * 10.f, 0.002f},
      {"large circle of 32 anchors", Circle(150.f, 32), glm::mat4(1.f), 2.f * kPi * 150.f, 0.02f},
      {"rectangle", Rectangle(), glm::mat4(1.f), 60.f, 1e-3f},
      {"rectangle scaled twice", Rectangle(), moved, 120.f, 2e-3f},
      {"open straight line", TrackCurve({{0, 0, 0}, {0, 0, 7.5f}}, false), glm::mat4(1.f), 7.5f, 1e-4f},
  };
  for (const auto& c : cases) {
    const SampledPath path(c.path, c.transform, 0.1f);
    EXPECT_NEAR(path.Length(), c.expected, c.tolerance) << c.name;
  }
}

TEST(SampledPathTest, VerticesAreEvenlySpaced) {
  const SampledPath path(Circle(20.f, 5), glm::mat4(1.f), 0.25f);
  const auto& points = path.Points();
  // A closed path has as many steps as points, because the last point joins the first; the modulo
  // below covers that step.
  const float step = path.Length() / static_cast<float>(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_NEAR(glm::length(points[(i + 1) % points.size()] - points[i]), step, 2e-3f) << i;
}

TEST(SampledPathTest, PointAndRotationAtDistanceWithEveryInstruction) {
  const SampledPath path(Rectangle(), glm::mat4(1.f), 0.1f);
  const glm::quat alongZ(1.f, 0.f, 0.f, 0.f);
  // A quarter turn about +Y takes the forward axis +Z to +X, the direction of the rectangle's
  // second side.
  const glm::quat alongX = glm::angleAxis(kPi / 2.f, glm::vec3(0, 1, 0));
  const glm::quat backZ = glm::angleAxis(kPi, glm::vec3(0, 1, 0));
  using End = PathEndMode;
  // Distances map onto the length of 60. With Loop, -5 becomes 55, which is 5 before the end on
  // the last side: (5, 0, 0). With Reverse, 65 runs 5 back from the end to that same point, and -5
  // is mirrored to 5. Stop holds -5 at the start.
  const struct {
    float distance;
    End end;
    glm::vec3 point;
    // Left empty where the point is a corner, which has no single direction, or where the case is
    // only about the point.
    std::optional<glm::quat> rotation;
  } cases[] = {
      {5.f, End::Loop, {0, 0, 5}, alongZ},
      {25.f, End::Loop, {5, 0, 20}, alongX},
      {35.f, End::Loop, {10, 0, 15}, backZ},
      {60.f + 5.f, End::Loop, {0, 0, 5}, alongZ},          // past the end: from the start again
      {3.f * 60.f + 25.f, End::Loop, {5, 0, 20}, alongX},  // many laps on
      {90.f, End::Loop, {10, 0, 20}, std::nullopt},        // one and a half lengths: half way
      {-5.f, End::Loop, {5, 0, 0}, glm::angleAxis(-kPi / 2.f, glm::vec3(0, 1, 0))},  // counted back
      {-65.f, End::Loop, {5, 0, 0}, glm::angleAxis(-kPi / 2.f, glm::vec3(0, 1, 0))},
      {-5.f, End::Stop, {0, 0, 0}, std::nullopt},
      {65.f, End::Reverse, {5, 0, 0}, std::nullopt},
      {-5.f, End::Reverse, {0, 0, 5}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string what = "at " + std::to_string(c.distance);
    ExpectNear(path.GetPointAtDistance(c.distance, c.end), c.point, 1e-3f, what);
    if (!c.rotation) continue;
    const glm::quat q = path.GetRotationAtDistance(c.distance, c.end);
    // Turned axes are compared instead of quaternions, because q and -q are the same rotation with
    // different components.
    ExpectNear(q * glm::vec3(0, 0, 1), *c.rotation * glm::vec3(0, 0, 1), 1e-3f, what + " forward");
    ExpectNear(q * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0), 1e-3f, what + " up");
    ExpectNear(path.GetDirectionAtDistance(c.distance, c.end), *c.rotation * glm::vec3(0, 0, 1), 1e-3f, what);
  }
  // Time is a fraction of the whole length: 0.25 x 60 = 15, and 1.25 wraps to the same place.
  ExpectNear(path.GetPointAtTime(0.25f), {0, 0, 15}, 1e-3f, "time 0.25");
  ExpectNear(path.GetPointAtTime(1.25f), {0, 0, 15}, 1e-3f, "time 1.25");
}

// Point at d, then the closest distance of that point: d again, all the way round, also for
// points a little beside the path and where the path passes close to itself.
TEST(SampledPathTest, ClosestDistanceRoundTrip) {
  const struct {
    const char* name;
    TrackCurve curve;
    float sideways;
    float tolerance;
  } cases[] = {
      {"circle, on the path", Circle(30.f, 8), 0.f, 1e-3f}, {"circle, beside the path", Circle(30.f, 8), 0.8f, 0.02f},
      {"rectangle, on the path", Rectangle(), 0.f, 1e-3f},  {"hairpin, on the path", Hairpin(), 0.f, 1e-3f},
      {"hairpin, beside the path", Hairpin(), 0.6f, 0.05f},
  };
  for (const auto& c : cases) {
    const SampledPath path(c.curve, glm::mat4(1.f), 0.1f);
    const float length = path.Length();
    for (int i = 0; i < 500; ++i) {
      const float d = length * static_cast<float>(i) / 500.f;
      const glm::vec3 right = path.GetRotationAtDistance(d) * glm::vec3(1, 0, 0);
      // Steps aside along the path's own right. In the hairpin the straights are 3 apart, so a
      // point 0.6 off its own straight is still at least 2.4 from the other and has one clear
      // nearest side.
      const glm::vec3 p = path.GetPointAtDistance(d) + right * c.sideways;
      // May be shifted by a whole length below: on the rectangle, d = 0 and a found 59.9995 become
      // -0.0005, which is within tolerance.
      float found = path.GetClosestDistanceAlongPath(p);
      // At the seam of a closed path both ends are the same point.
      if (std::abs(found - d) > length / 2.f) found += found < d ? length : -length;
      ASSERT_NEAR(found, d, c.tolerance) << c.name << " at " << d;
    }
  }
}

TEST(SampledPathTest, RotationFollowsTheObjectsUpAndDegenerateInputsAreSafe) {
  const glm::mat4 tilted = glm::rotate(glm::mat4(1.f), kPi / 2.f, glm::vec3(0, 0, 1));  // up becomes -X
  const SampledPath path(Rectangle(), tilted, 0.1f);
  ExpectNear(path.GetRotationAtDistance(5.f) * glm::vec3(0, 1, 0), {-1, 0, 0}, 1e-3f, "up");

  // A path without points still answers: length 0, the origin for any point, and 0 as closest
  // distance.
  const SampledPath empty;
  EXPECT_EQ(empty.Length(), 0.f);
  EXPECT_EQ(empty.GetPointAtDistance(12.f), glm::vec3(0.f));
  EXPECT_EQ(empty.GetClosestDistanceAlongPath({1, 2, 3}), 0.f);
  // With a single anchor there is no length to travel, so a distance of 5 gives the anchor itself.
  const SampledPath single(TrackCurve({{1, 2, 3}}), glm::mat4(1.f));
  EXPECT_EQ(single.GetPointAtDistance(5.f), glm::vec3(1, 2, 3));
  const SampledPath valid(Circle(5.f, 6), glm::mat4(1.f));
  // NaN fails every ordered comparison, so range checks alone would not catch it; the path must
  // answer as for distance 0.
  EXPECT_EQ(valid.GetPointAtDistance(std::nanf("")), valid.GetPointAtDistance(0.f));
}

TEST(SampledPathTest, AnAbsurdLengthIsRefusedInsteadOfSampled) {
  // One anchor a typo's worth of zeros away: tens of billions of units at a fifth of a unit.
  const TrackCurve typo({{0, 0, 0}, {0, 0, 60}, {-30000000000.f, 0, 80}, {40, 0, 0}});
  // Caught by hand so that the message can be checked too; ADD_FAILURE is reached only if the
  // constructor returns.
  try {
    SampledPath(typo, glm::mat4(1.f), 0.2f);
    ADD_FAILURE() << "sampled";
  } catch (const std::length_error& error) {
    EXPECT_NE(std::string(error.what()).find("SampledPath: a path about"), std::string::npos) << error.what();
  }
  // A long but sane path is sampled as before.
  const SampledPath long_(Circle(3000.f, 64), glm::mat4(1.f), 0.2f);
  // About 18850 units at 0.2 make some 94000 samples, which the limit has to let through.
  EXPECT_NEAR(long_.Length(), 2.f * kPi * 3000.f, 2.f);
}

TEST(LanePathTest, LanesRunBesideTheCentreAtTheirOffset) {
  const float radius = 40.f;
  const TrackCurve centre = Circle(radius, 12);
  for (float offset : {-3.f, 2.5f}) {
    // The expected radius is 40 plus the offset: 37 for -3, with a length of about 232.5, and 42.5
    // for 2.5, with about 267.
    const SampledPath lane(MakeLanePath(centre, offset), glm::mat4(1.f), 0.1f);
    // Travel is anticlockwise seen from above, so the right-hand side is outward.
    EXPECT_NEAR(lane.Length(), 2.f * kPi * (radius + offset), 0.05f) << offset;
    for (int i = 0; i < 100; ++i) {
      const glm::vec3 p = lane.GetPointAtTime(static_cast<float>(i) / 100.f);
      // The centre circle lies around the origin, so the length of p is its distance from the
      // middle.
      ASSERT_NEAR(glm::length(p), radius + offset, 0.02f) << offset << " at " << i;
    }
    // Distance 0 of the lane must lie beside the centre's first anchor at (40, 0, 0), so that both
    // start at the same place on the track.
    ExpectNear(lane.GetPointAtDistance(0.f), {radius + offset, 0.f, 0.f}, 1e-3f, "lane start beside the centre's");
    EXPECT_TRUE(lane.IsClosed());
  }
}

}  // namespace
}  // namespace Engine
