/*
 * Steps a World in fixed quarter seconds and checks what an Animator does to the figure's and the
 * arm's transforms, to its own clock and to the event names it sends. The fixture sets up two
 * clips, the looping one added first, and no test calls Play for that one: it runs from the first
 * step. The last two tests use tracks, clips and path lookup directly, without stepping.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace Engine {
namespace {

// A figure whose arm slides 10 units along x each second, looping, with events at 0 and 0.5.
struct AnimatorFixture : ::testing::Test {
  AnimatorFixture() : figure(world.CreateObject("Figure")), arm(world.CreateObject("Arm", &figure)) {
    AnimationClip wave;
    wave.name = "Wave";
    wave.tracks.push_back({"Arm", AnimatedProperty::LocalPosition, {{0.f, glm::vec3(0.f)}, {1.f, {10.f, 0.f, 0.f}}}});
    wave.events = {{0.f, "start"}, {0.5f, "mid"}};
    AnimationClip turn;
    turn.name = "Turn";
    turn.loop = false;
    // The empty path animates the figure itself. 360 degrees faces the same way as 0, so the held
    // last pose looks like the first, and only the time and the finished flag tell them apart.
    turn.tracks.push_back({"", AnimatedProperty::LocalEulerAngles, {{0.f, glm::vec3(0.f)}, {2.f, {0.f, 360.f, 0.f}}}});
    animator = &figure.AddComponent<Animator>();
    animator->AddClip(wave);
    animator->AddClip(turn);
    animator->onEvent.Add([this](const std::string& name) { events.push_back(name); });
    world.EnsureProjectLive();
  }
  void Frames(int n) {
    // 0.25 is exact in binary, so whole numbers of steps land on key and event times without
    // drift.
    for (int i = 0; i < n; ++i) world.Step(0.25f);
  }
  float ArmX() const { return arm.GetTransform().LocalPosition().x; }

  // Must stay declared before figure and arm, which the constructor creates from it; members are
  // initialized in declaration order.
  World world;
  GameObject& figure;
  GameObject& arm;
  Animator* animator = nullptr;
  std::vector<std::string> events;
};

TEST_F(AnimatorFixture, PlaysOnlyWhileEnabled) {
  Frames(2);
  EXPECT_NEAR(ArmX(), 5.f, 1e-4f);
  animator->SetEnabled(false);
  Frames(3);
  EXPECT_NEAR(ArmX(), 5.f, 1e-4f) << "a disabled animator holds its pose";
  EXPECT_NEAR(animator->Time(), 0.5f, 1e-5f);
  animator->SetEnabled(true);
  Frames(1);
  EXPECT_NEAR(ArmX(), 7.5f, 1e-4f);
  // The time spent disabled does not count: 0.5 + 0.25 + 0.75 = 1.5 s, which wraps to 0.5 s and x
  // = 5.
  Frames(3);  // 1.5 s: one lap and a half
  EXPECT_NEAR(ArmX(), 5.f, 1e-4f);
}

TEST_F(AnimatorFixture, EventsAreSentOncePerLap) {
  // The start event at time 0 counts in the first lap and again at 1 s; the second mid would come
  // at 1.5 s.
  Frames(5);  // 0.25 .. 1.25 s
  EXPECT_EQ(events, (std::vector<std::string>{"start", "mid", "start"}));
}

TEST_F(AnimatorFixture, AOneShotClipHoldsItsLastPose) {
  ASSERT_TRUE(animator->Play("Turn"));
  // A failed Play leaves the current clip in place.
  EXPECT_FALSE(animator->Play("Missing"));
  EXPECT_EQ(animator->CurrentClip()->name, "Turn");
  Frames(4);  // half of the 2-second turn
  const glm::vec3 forward = figure.GetTransform().Forward();
  EXPECT_NEAR(forward.x, 0.f, 1e-4f);
  EXPECT_NEAR(forward.z, -1.f, 1e-4f);
  // 3.5 s in all, held at the clip's 2 s.
  Frames(10);
  EXPECT_TRUE(animator->IsFinished());
  EXPECT_NEAR(animator->Time(), 2.f, 1e-5f);
  EXPECT_NEAR(figure.GetTransform().Forward().z, 1.f, 1e-4f);
}

TEST(AnimationClipTest, TracksSampleBetweenKeysAndHoldOutside) {
  const AnimationTrack track{"", AnimatedProperty::LocalScale, {{1.f, glm::vec3(1.f)}, {3.f, glm::vec3(3.f)}}};
  struct Case {
    float time, value;
  };
  for (const Case c : {Case{0.f, 1.f}, Case{1.f, 1.f}, Case{2.f, 2.f}, Case{2.5f, 2.5f}, Case{9.f, 3.f}})
    EXPECT_FLOAT_EQ(track.Sample(c.time).y, c.value) << c.time;
  AnimationClip clip;
  clip.tracks.push_back(track);
  // The event lies after the last key at 3 s, so it alone sets the length.
  clip.events.push_back({4.f, "late"});
  EXPECT_FLOAT_EQ(clip.Length(), 4.f);
}

TEST(AnimationClipTest, PathsFindDescendantsByName) {
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& body = world.CreateObject("Body", &root);
  GameObject& wheel = world.CreateObject("Wheel", &body);
  wheel.SetActive(false);  // inactive objects are still found
  EXPECT_EQ(FindByPath(root.GetTransform(), ""), &root.GetTransform());
  EXPECT_EQ(FindByPath(root.GetTransform(), "Body/Wheel"), &wheel.GetTransform());
  EXPECT_EQ(FindByPath(root.GetTransform(), "Body/Door"), nullptr);
  // A path is followed child by child from the root, so a grandchild's bare name finds nothing.
  EXPECT_EQ(FindByPath(root.GetTransform(), "Wheel"), nullptr);
}

}  // namespace
}  // namespace Engine
