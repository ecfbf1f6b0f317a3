/*
 * Checks box and ball overlap tests, contact normals and depths, and solver contact points against
 * geometry worked out by hand. Two small builders turn full sizes and angles in degrees into
 * world-space shapes. The first two tests run tables of shape pairs, and the last one collects
 * contact points into a shared vector that is emptied between its two scenes. Distances are chosen
 * close to the touching limit, so small errors in extents or rotation flip a result.
 */
#include "engine/physics/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace Engine {
namespace {

// Takes full edge lengths and halves them for MakeBox. In the quaternion product the right factor
// acts first, so roll about z is applied before yaw about y.
WorldShape BoxAt(glm::vec3 center, glm::vec3 size, float yawDegrees = 0.f, float rollDegrees = 0.f) {
  const glm::quat q = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
                      glm::angleAxis(glm::radians(rollDegrees), glm::vec3(0, 0, 1));
  return WorldShape::MakeBox({center, glm::mat3_cast(q), size * 0.5f});
}
WorldShape BallAt(glm::vec3 center, float radius) { return WorldShape::MakeSphere({center, radius}); }

TEST(ShapesTest, OverlapTable) {
  const struct {
    const char* name;
    WorldShape a, b;
    // Touching counts as overlap: unit boxes 1 apart give true, 1.1 apart false. The ball near the
    // corner misses because it is 0.3 away on each axis, about 0.52 in all, against a radius of
    // 0.5.
    bool overlap;
  } cases[] = {
      {"boxes apart", BoxAt({0, 0, 0}, {1, 1, 1}), BoxAt({1.1f, 0, 0}, {1, 1, 1}), false},
      {"boxes sharing a face", BoxAt({0, 0, 0}, {1, 1, 1}), BoxAt({1.f, 0, 0}, {1, 1, 1}), true},
      {"box inside box", BoxAt({0, 0, 0}, {10, 10, 10}), BoxAt({1, 2, 3}, {1, 1, 1}), true},
      // Bounds overlap, but the turned box's corner stops short of the other box.
      {"turned boxes, corners apart", BoxAt({0, 0, 0}, {1, 1, 1}, 45.f), BoxAt({1.2f, 0, 1.2f}, {1, 1, 1}, 45.f),
       false},
      {"turned box corner poking in", BoxAt({0, 0, 0}, {1, 1, 1}, 45.f), BoxAt({1.15f, 0, 0}, {1, 1, 1}), true},
      {"edge across edge", BoxAt({0, 0, 0}, {1, 1, 1}, 45.f), BoxAt({0.6f, 0.6f, 0}, {1, 1, 1}, 0.f, 45.f), true},
      {"ball near a box corner, outside", BallAt({0.8f, 0.8f, 0.8f}, 0.5f), BoxAt({0, 0, 0}, {1, 1, 1}), false},
      {"ball touching a face", BallAt({0, 0.95f, 0}, 0.5f), BoxAt({0, 0, 0}, {1, 1, 1}), true},
      {"ball centre inside a box", BallAt({0.1f, 0, 0}, 0.1f), BoxAt({0, 0, 0}, {2, 2, 2}), true},
      {"box against ball at its turned corner (0.707 out)", BoxAt({0, 0, 0}, {1, 1, 1}, 45.f),
       BallAt({0.85f, 0, 0}, 0.2f), true},
      {"balls apart", BallAt({0, 0, 0}, 1.f), BallAt({2.01f, 0, 0}, 1.f), false},
      {"balls overlapping", BallAt({0, 0, 0}, 1.f), BallAt({1.9f, 0, 0}, 1.f), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
    // The answer must not depend on argument order; swapping also runs the mixed box and ball rows
    // both ways round.
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

// The contact normal points from b towards a, and depth is the overlap along it.
TEST(ShapesTest, ContactNormalPointsFromSecondToFirst) {
  const struct {
    const char* name;
    WorldShape a, b;
    glm::vec3 normal;
    // Summed half extents minus centre distance: the resting box gives 0.5 + 0.5 - 0.9 = 0.1, the
    // side push 0.5 + 1 - 1.2 = 0.3.
    float depth;
  } cases[] = {
      {"box resting on box", BoxAt({0, 0.9f, 0}, {1, 1, 1}), BoxAt({0, 0, 0}, {4, 1, 4}), {0, 1, 0}, 0.1f},
      {"box pushed in from the side", BoxAt({-1.2f, 0, 0}, {1, 1, 1}), BoxAt({0, 0, 0}, {2, 2, 2}), {-1, 0, 0}, 0.3f},
      {"ball on box", BallAt({0, 0.9f, 0}, 0.5f), BoxAt({0, 0, 0}, {1, 1, 1}), {0, 1, 0}, 0.1f},
      {"box under ball", BoxAt({0, 0, 0}, {1, 1, 1}), BallAt({0, 0.9f, 0}, 0.5f), {0, -1, 0}, 0.1f},
      {"balls", BallAt({0, 0, 1.5f}, 1.f), BallAt({0, 0, 0}, 1.f), {0, 0, 1}, 0.5f},
  };
  for (const auto& c : cases) {
    auto contact = ShapeContactBetween(c.a, c.b);
    ASSERT_TRUE(contact.has_value()) << c.name;
    // The length of the difference catches a wrong sign too: a flipped unit normal would give 2.
    EXPECT_NEAR(glm::length(contact->normal - c.normal), 0.f, 1e-4f) << c.name;
    EXPECT_NEAR(contact->depth, c.depth, 1e-4f) << c.name;
  }
}

TEST(ShapesTest, SolverContactsOfABoxSinkingIntoGround) {
  std::vector<ContactPoint> points;
  // Tilted about z: the two corners on one side dip below the plane.
  CollectPlaneContacts(BoxAt({0, 0.5f, 0}, {2, 1, 1}, 0.f, 10.f), 0.f, points);
  ASSERT_EQ(points.size(), 2u);
  // The plane is at height 0, so a corner's depth is its own negated y, here about 0.5 - 0.174 -
  // 0.492 = -0.166.
  for (const auto& p : points) {
    EXPECT_EQ(p.normal, glm::vec3(0, 1, 0));
    EXPECT_NEAR(p.depth, -p.point.y, 1e-6f);
  }
  points.clear();
  CollectContacts(BoxAt({0, 0.45f, 0}, {1, 1, 1}), BoxAt({0, -5.f, 0}, {20, 10, 20}), points);
  ASSERT_EQ(points.size(), 4u);  // the four lower corners, pushed up
  // The ground box's top is at -5 + 5 = 0 and the small box's underside at 0.45 - 0.5 = -0.05,
  // hence depth 0.05.
  for (const auto& p : points) {
    EXPECT_NEAR(p.normal.y, 1.f, 1e-6f);
    EXPECT_NEAR(p.depth, 0.05f, 1e-5f);
  }
}

}  // namespace
}  // namespace Engine
