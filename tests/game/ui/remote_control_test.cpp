/*
 * Drives the remote control through pointer presses in a full screens world and checks its haptic
 * pulses, when its body is visible, and how its parts move. The world's constructor has already
 * run one frame, so pulse counts and rest poses are taken from after that frame. A press or
 * release takes effect in the next step, which is why the tests step the world before looking at
 * the result. Pulse counts are running totals, not counts per frame.
 */
#include "game/ui/remote_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "game/scenes/screens_scene.h"
#include "game/screens/screens_test_world.h"

namespace TessarinFramework::Game::UI {
namespace {

using Testing::ScreensTestWorld;

// An angle in degrees as -180..180.
float Signed(float degrees) { return std::remainder(degrees, 360.f); }

// The total since the world was built; nothing here resets it, so expected lists can only stay
// level or rise.
int64_t Pulses(ScreensTestWorld& world) { return world->System<Engine::Haptics>().PulseCount(); }

// Feeds the pointer frame by frame ('#' held, '.' up) and notes the pulses after each frame.
std::vector<int64_t> Play(ScreensTestWorld& world, const std::string& frames) {
  std::vector<int64_t> pulses;
  for (char f : frames) {
    const bool held = f == '#';
    // Input is sent on a change alone, so "####" is one press held for four frames. Comparing with
    // the real pointer state also covers a finger already down from the first frame: the opening
    // '#' then sends nothing.
    if (held != world->GetInput().PointerHeld()) held ? world.Press() : world.Release();
    world.Step();
    pulses.push_back(Pulses(world));
  }
  return pulses;
}

TEST(RemoteControlTest, OnePulseWhenTheFingerGoesDownAndOneWhenItLifts) {
  struct Case {
    const char* name;
    bool heldInTheFirstFrame;
    std::string frames;  // after the screens' first frame
    std::vector<int64_t> pulses;
  };
  // In "..#.." the counts stay at 0 for two frames, become 1 in the frame of the press and 2 in
  // the frame of the release, then hold.
  const Case cases[] = {
      {"a tap", false, "..#..", {0, 0, 1, 2, 2}},
      {"a long hold", false, ".####.", {0, 1, 1, 1, 1, 2}},
      {"two taps", false, ".#.#.", {0, 1, 2, 3, 4}},
      {"held from the first frame: that press gives none, its release one", true, "#..#.", {0, 1, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreensTestWorld world({.holdInTheFirstFrame = c.heldInTheFirstFrame});
    // Also checked for the held case, where the press has already been seen by the first frame and
    // must not have pulsed.
    EXPECT_EQ(Pulses(world), 0);
    EXPECT_EQ(Play(world, c.frames), c.pulses);
  }
}

TEST(RemoteControlTest, TheBodyShowsFromLevelLoadToCompletionAndPulsesGoOnWhileHidden) {
  ScreensTestWorld world;
  auto& remote = world.Get<RemoteControl>();
  // The part that gets hidden is a child object, while the component sits on the holder. Switching
  // off the body therefore leaves the component able to pulse and to hear the next level load.
  Engine::GameObject& body = remote.remoteControlObject->GetGameObject();
  EXPECT_EQ(body.Name(), RemoteControl::kRemoteControlChild);
  EXPECT_EQ(remote.GetGameObject().Name(), Scenes::kRemoteControlHolder);

  world.CompleteLevel();
  EXPECT_FALSE(body.IsActiveSelf());
  // Taps on the finish and progress screens still pulse.
  EXPECT_EQ(Play(world, ".#."), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(remote.TriggerPressedTimer(), 0.f) << "a hidden body is not animated";
  world.Fire(Signals::LevelLoadedSignal(2));
  EXPECT_TRUE(body.IsActiveSelf());
}

// The press animation with the default settings: every part takes one second each way.
TEST(RemoteControlTest, TimersFollowTheFingerAndStopAtRest) {
  GameSettingsFiles settings = Testing::ScreenSettings();
  ScreensTestWorld world(std::move(settings));
  auto& remote = world.Get<RemoteControl>();
  Engine::Transform& body = *remote.remoteControlObject;
  Engine::Transform& trigger = *remote.triggerObject;
  // Rest values are read before the press, since the later checks are offsets from them.
  const glm::vec3 restTrigger = trigger.LocalEulerAngles();
  const float restDepth = body.LocalPosition().z;
  const float restHeight = body.LocalPosition().y;

  world.Press(540.f, 300.f);
  // Half of the one-second way: the timer stands near 0.5, the trigger has turned by -15 degrees
  // and the body has moved 0.5 along z. The tolerances leave room for stepping in whole frames.
  world.StepSeconds(0.5f);
  EXPECT_NEAR(remote.TriggerPressedTimer(), 0.5f, 0.02f);
  // Euler angles may come back as 345 instead of -15; Signed turns both into -15 so that they can
  // be compared.
  EXPECT_NEAR(Signed(trigger.LocalEulerAngles().x), Signed(restTrigger.x) - 15.f, 0.7f);
  EXPECT_NEAR(body.LocalPosition().z, restDepth + 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(body.LocalPosition().y, restHeight) << "fixed vertically";
  // The hold now totals 1.5 seconds, past the full second, so the timer must have stopped at
  // exactly 1.
  world.StepSeconds(1.f);
  EXPECT_EQ(remote.MainDeepPositionTimer(), 1.f);
  EXPECT_NEAR(Signed(body.LocalEulerAngles().z), -5.f, 0.05f) << "fully rolled";

  world.Release();
  // Two seconds are more than the one-second way back, so the timers must rest at exactly 0
  // without running below it.
  world.StepSeconds(2.f);
  EXPECT_EQ(remote.TriggerPressedTimer(), 0.f);
  EXPECT_EQ(remote.MainDeepRotationTimer(), 0.f);
  EXPECT_NEAR(body.LocalPosition().z, restDepth, 1e-4f);
  EXPECT_NEAR(Signed(trigger.LocalEulerAngles().x), Signed(restTrigger.x), 0.05f);
}

TEST(RemoteControlTest, TheBodyFollowsTheFingerSidewaysAndUpOnlyWhenNotFixed) {
  struct Case {
    bool fixedVertical;
    bool followsUp;
  };
  // A fresh world is built for each case because the settings are handed over at construction.
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    GameSettingsFiles settings = Testing::ScreenSettings();
    settings.ui.hudSettings.remoteControl.isFixedMovementVertical = c.fixedVertical;
    ScreensTestWorld world(std::move(settings));
    Engine::Transform& body = *world.Get<RemoteControl>().remoteControlObject;
    const glm::vec2 screen = world->GetInput().ScreenSize();
    world.Press(screen.x * 0.8f, screen.y * 0.3f);
    world.Step();
    const glm::vec3 right = body.LocalPosition();
    // Letting go in between makes the second touch a new press at another place rather than a
    // drag.
    world.Release();
    world.Step();
    world.Press(screen.x * 0.2f, screen.y * 0.6f);
    world.Step();
    const glm::vec3 left = body.LocalPosition();
    EXPECT_GT(right.x, left.x) << "follows the finger sideways";
    // One comparison serves both cases: the second press is higher on the screen (0.6 against
    // 0.3), so the body must rise by more than 0.1 when it is free and must not when it is fixed.
    EXPECT_EQ(left.y > right.y + 0.1f, c.followsUp) << "fixed vertically: " << c.fixedVertical;
    // Yaw against the horizontal offset from the start: 15 degrees per unit.
    EXPECT_NEAR(Signed(body.LocalEulerAngles().y), -15.f * left.x, 0.05f);
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::UI
