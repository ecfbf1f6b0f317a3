// Follow and Rotation: the camera rig's helpers that move and spin scene objects.
#include "game/camera/follow.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/camera/rotation.h"

namespace TessarinFramework::Game::FollowTests {
namespace {

// A tenth of a second per step, so the 100 steps of the rotation test add up to 10 seconds.
constexpr float kFrame = 0.1f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& where) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << where;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << where;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << where;
}

// A follower at (0, 5, -10) and its target at the origin.
struct FollowRig {
  // configure runs after SetTarget, so a case can take the target away again, and before the first
  // step, so its flags already count when the offset is captured.
  explicit FollowRig(const std::function<void(Follow&)>& configure) {
    target = &world.CreateObject("Target");
    Engine::GameObject& object = world.CreateObject("Follower");
    object.GetTransform().SetPosition({0.f, 5.f, -10.f});
    follow = &object.AddComponent<Follow>();
    follow->SetTarget(&target->GetTransform());
    configure(*follow);
    world.EnsureProjectLive();
    world.Step(kFrame);  // the offset is captured with the target at the origin
  }
  // Moves the target, runs a single frame and returns where the follower ended up. Nothing is
  // reset between calls, so each move starts from the result of the one before.
  glm::vec3 MoveTargetTo(const glm::vec3& p) {
    target->GetTransform().SetPosition(p);
    world.Step(kFrame);
    return follow->GetTransform().Position();
  }

  // The two pointers below refer to things created inside this world and are usable only as long
  // as it lives.
  Engine::World world;
  Engine::GameObject* target = nullptr;
  Follow* follow = nullptr;
};

TEST(FollowTest, FollowsTheTargetPerAxisFlagsAndBounds) {
  struct Case {
    const char* name;
    std::function<void(Follow&)> configure;
    std::vector<std::pair<glm::vec3, glm::vec3>> moves;  // target position -> own position after the frame
  };
  // The captured offset is target minus follower, (0, -5, 10), and the follower goes to target
  // minus offset: a target at (3, -2, 40) puts it at (3, 3, 30). The one-way Y flags compare with
  // the follower's current Y. With freezeIncreaseY, a target Y of 3 asks for 8 and Y stays 5; -2
  // asks for 3 and is followed; 0 asks for 5 and Y stays 3.
  const std::vector<Case> cases = {
      {"no flags: the exact initial offset, every frame",
       [](Follow&) {},
       {{{0, 0, 0}, {0, 5, -10}}, {{3, -2, 40}, {3, 3, 30}}, {{-7.5f, 1, 0.25f}, {-7.5f, 6, -9.75f}}}},
      {"freezeY keeps its own Y",
       [](Follow& f) { f.freezeY = true; },
       {{{2, 0, 0}, {2, 5, -10}}, {{2, 9, 4}, {2, 5, -6}}}},
      {"freezeX and freezeZ keep their own X and Z",
       [](Follow& f) { f.freezeX = f.freezeZ = true; },
       {{{8, 1, 8}, {0, 6, -10}}}},
      {"freezeIncreaseY: a climbing target leaves Y, a dropping one is followed down",
       [](Follow& f) { f.freezeIncreaseY = true; },
       {{{0, 3, 0}, {0, 5, -10}}, {{0, -2, 0}, {0, 3, -10}}, {{0, 0, 0}, {0, 3, -10}}, {{0, -4, 0}, {0, 1, -10}}}},
      {"freezeDecreaseY: the other way round",
       [](Follow& f) { f.freezeDecreaseY = true; },
       {{{0, -3, 0}, {0, 5, -10}}, {{0, 2, 0}, {0, 7, -10}}, {{0, 1, 0}, {0, 7, -10}}}},
      {"clampMaxX 10: past it the X stays at 10 exactly",
       [](Follow& f) {
         // A target X of 10.5 asks for 10.5 and is cut to 10, while 9 passes unchanged.
         f.clampMaxX = true;
         f.maxX = 10.f;
       },
       {{{9, 0, 0}, {9, 5, -10}}, {{10.5f, 0, 0}, {10, 5, -10}}, {{200, 0, 0}, {10, 5, -10}}}},
      {"lower bounds on every axis",
       [](Follow& f) {
         // The first move asks for (-5, 0, -15) and is raised on all three axes; the second asks
         // for (1, 6, -9), which lies inside the bounds and is left alone.
         f.clampMinX = f.clampMinY = f.clampMinZ = true;
         f.minX = -1.f;
         f.minY = 4.f;
         f.minZ = -12.f;
       },
       {{{-5, -5, -5}, {-1, 4, -12}}, {{1, 1, 1}, {1, 6, -9}}}},
      {"crossed bounds: the upper one wins",
       [](Follow& f) {
         // A target Z of -50 asks for -60, which the lower bound lifts to 3 and the upper then
         // cuts to 1. From 50 the request is 40 and also ends at 1.
         f.clampMinZ = f.clampMaxZ = true;
         f.minZ = 3.f;
         f.maxZ = 1.f;
       },
       {{{0, 0, -50}, {0, 5, 1}}, {{0, 0, 50}, {0, 5, 1}}}},
      {"the ratchet runs after the clamp and can hold Y outside it",
       [](Follow& f) {
         // The request of 5 is clamped to 2, but that would be a drop from the current 5, so Y is
         // held. With the two steps swapped, Y would end at 2.
         f.freezeDecreaseY = true;
         f.clampMaxY = true;
         f.maxY = 2.f;
       },
       {{{0, 0, 0}, {0, 5, -10}}, {{0, -10, 0}, {0, 5, -10}}}},
      {"an addition offset is subtracted from then on",
       [](Follow& f) {
         // Set before the first frame, yet it is not absorbed into the captured offset: with the
         // target at the origin, Y is 0 + 5 - 2 = 3 and Z is 0 - 10 - 3 = -13.
         f.SetAdditionOffest({1.f, 2.f, 3.f});
       },
       {{{0, 0, 0}, {-1, 3, -13}}, {{4, 4, 4}, {3, 7, -9}}}},
      {"without a target nothing moves", [](Follow& f) { f.SetTarget(nullptr); }, {{{4, 4, 4}, {0, 5, -10}}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new rig for each case, because the offset and the held Y carry over between moves.
    FollowRig rig(test.configure);
    for (size_t i = 0; i < test.moves.size(); ++i)
      ExpectNear(rig.MoveTargetTo(test.moves[i].first), test.moves[i].second, "move " + std::to_string(i));
  }
}

TEST(FollowTest, OffsetIsCapturedOnceAndFrozenAxesGetNone) {
  FollowRig rig([](Follow& f) { f.freezeY = true; });
  // Moves the target away from the origin first, so an offset captured again on this frame would
  // show up if the follower had not kept its distance.
  rig.MoveTargetTo({1.f, 1.f, 1.f});
  ExpectNear(rig.follow->Offset(), {0.f, 0.f, 10.f}, "target minus own position, 0 on the frozen axis");
  // Moving the follower by hand does not change the offset; the next frame puts it back.
  rig.follow->GetTransform().SetPosition({50.f, 5.f, 50.f});
  ExpectNear(rig.MoveTargetTo({1.f, 1.f, 1.f}), {1.f, 5.f, -9.f}, "back at the offset");
  // The new offset replaces the captured one, so Z becomes 1 - 2 = -1. Y is frozen and stays at 5.
  rig.follow->SetOffset({0.f, 0.f, 2.f});
  ExpectNear(rig.MoveTargetTo({1.f, 1.f, 1.f}), {1.f, 5.f, -1.f}, "a new offset set by a caller");
}

TEST(RotationTest, SpinsAtItsRateAboutItsAxisInItsSpace) {
  struct Case {
    const char* name;
    std::function<void(Rotation&)> configure;
    glm::quat expected;  // after 10 s, from a start tilted 90 degrees about X
  };
  // Starting tilted makes the object's own up differ from the world's; from an upright start both
  // spaces would give the same result.
  const glm::quat tilt = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));
  // A spin in the object's own space multiplies on the right of the start rotation, a spin in
  // world space on the left.
  const std::vector<Case> cases = {
      {"defaults: 1 degree per second about its own up", [](Rotation&) {},
       tilt * glm::angleAxis(glm::radians(10.f), glm::vec3(0, 1, 0))},
      {"world space: about the world's up", [](Rotation& r) { r.space = Space::World; },
       glm::angleAxis(glm::radians(10.f), glm::vec3(0, 1, 0)) * tilt},
      {"a faster spin about a longer axis",
       [](Rotation& r) {
         // Nine degrees per second for 10 seconds is 90 degrees. The axis length of 4 must not
         // scale the angle, or the turn would come to 360.
         r.speed = 9.f;
         r.axis = {0, 0, 4};
       },
       tilt * glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1))},
      {"a zero axis turns nothing", [](Rotation& r) { r.axis = glm::vec3(0.f); }, tilt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Engine::World world;
    Engine::GameObject& object = world.CreateObject("Spinner");
    object.GetTransform().SetRotation(tilt);
    test.configure(object.AddComponent<Rotation>());
    world.EnsureProjectLive();
    for (int i = 0; i < 100; ++i) world.Step(kFrame);
    const glm::quat actual = object.GetTransform().Rotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The tolerance allows a difference of about half a degree. A NaN, as from
    // normalizing a zero axis, would fail here too.
    EXPECT_NEAR(std::abs(glm::dot(actual, test.expected)), 1.f, 1e-5f);
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::FollowTests
