// The feel of a crash on the real content: a finger held through the first turn throws the
// player's car off; the view shakes and settles, one pulse is felt, and dust and debris fly
// where the car leaves the road and where it comes down.
#include "game/camera/crash_feel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "game/boot/game_boot.h"
#include "game/cars/crash_effects.h"
#include "game/cars/player_control.h"

namespace TessarinFramework::Game::CrashFeelTests {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Boots the game at level 3 with a finger pressed at the middle of the screen. The order in the
// constructor matters: the log goes into the config before the world is built from it, and the
// crash feel and the input feed are in place before StartGame.
struct HeldRace {
  HeldRace() {
    log->SetCapture(true);
    Engine::WorldConfig config;
    config.log = log;
    world = std::make_unique<Engine::World>(config);
    InstallGame(*world, {.contentDir = RACER_CONTENT_DIR, .startLevel = 3});
    InstallCrashFeel(*world);
    // The press is pushed only while no pointer is held, so the feed makes one continuous hold
    // instead of a new press on every call, and presses again if the hold is ever lost.
    world->GetInput().SetFeed([](Engine::Input& input) {
      if (!input.PointerHeld()) input.PushPointer(true, input.ScreenSize() * 0.5f);
    });
    StartGame(*world);
  }
  // Looks the player up afresh on each call and gives null while no active PlayerControl exists,
  // so callers test the result first.
  PlayerControl* Player() { return world->FindFirstActive<PlayerControl>(); }
  // Declared before world, so it exists when the constructor fills the config and is released
  // after the world is destroyed.
  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::unique_ptr<Engine::World> world;
};

TEST(CrashFeel, APlayersFailureShakesTheViewPulsesOnceAndThrowsDustWhereItLeavesAndLands) {
  HeldRace race;
  Engine::World& world = *race.world;
  int frame = 0;
  // Allows at most 1200 steps, 20 seconds of play, and stops at the first step that shows the
  // failure, so the counts below are read at that moment.
  for (; frame < 60 * 20 && !(race.Player() && race.Player()->IsFailed()); ++frame) world.Step(kFrame);
  PlayerControl* player = race.Player();
  ASSERT_TRUE(player && player->IsFailed()) << "the held finger never threw the car off";
  auto* effects = player->GetGameObject().GetComponent<CrashEffects>();
  ASSERT_NE(effects, nullptr) << "the car got no crash effects at the countdown";
  auto* feel = world.FindFirstActive<CrashFeel>();
  ASSERT_NE(feel, nullptr);
  EXPECT_EQ(effects->Departures(), 1);
  EXPECT_GE(effects->Dust()->ParticleCount(), static_cast<size_t>(CrashEffects::kDepartureDust));
  EXPECT_GE(effects->Debris()->ParticleCount(), static_cast<size_t>(CrashEffects::kDepartureDebris));
  EXPECT_EQ(world.System<Engine::Haptics>().PulseCount(), 1);

  // The view moves; the camera's object does not.
  Engine::Camera* camera = Engine::FindMainCamera(world);
  ASSERT_NE(camera, nullptr);
  world.Step(kFrame);
  // Read after the step, so the object's position and the view matrix belong to the same frame.
  const glm::vec3 before = camera->GetTransform().Position();
  const glm::mat4 shaken = camera->ViewMatrix();
  EXPECT_TRUE(feel->IsShaking());
  EXPECT_GT(glm::length(camera->ShakeOffset()), 0.01f);
  // The inverse of a view matrix maps camera space to the world, so its fourth column is the eye's
  // position, shake included.
  const glm::vec3 eye = glm::vec3(glm::inverse(shaken)[3]);
  EXPECT_GT(glm::length(eye - before), 0.01f) << "the view is not shaken";

  for (int i = 0; i < 60 * 2 && player->IsFailed(); ++i) world.Step(kFrame);
  EXPECT_FALSE(feel->IsShaking()) << "the shake did not end";
  // Compared exactly: the offset has to return to zero, not merely become small.
  EXPECT_EQ(camera->ShakeOffset(), glm::vec3(0.f));
  EXPECT_EQ(effects->Landings(), 1) << "no dust where the car came down";
  // Still one pulse, so coming down adds none to that of the failure.
  EXPECT_EQ(world.System<Engine::Haptics>().PulseCount(), 1);
}

TEST(CrashFeel, TheShakeStartsStrongAndDiesAwayToNothing) {
  glm::vec3 offset, turn;
  float firstPeak = 0.f, lastPeak = 0.f;
  for (float t = 0.f; t < CrashFeel::kShakeSeconds; t += 0.005f) {
    CrashFeel::ShakeAt(t, offset, turn);
    const float size = glm::length(offset);
    // Peaks are taken over a window of 0.1 seconds at each end, so the result does not hang on
    // where a single 5 ms sample falls in the swing.
    if (t < 0.1f) firstPeak = std::max(firstPeak, size);
    if (t > CrashFeel::kShakeSeconds - 0.1f) lastPeak = std::max(lastPeak, size);
  }
  EXPECT_GT(firstPeak, CrashFeel::kShakeOffset * 0.4f);
  EXPECT_LT(lastPeak, firstPeak * 0.05f);
  // Covers a time before the start, the exact end and a late time. The vectors still hold the last
  // sample from the loop above, so ShakeAt must write the zeros itself.
  for (float t : {-0.1f, CrashFeel::kShakeSeconds, 3.f}) {
    CrashFeel::ShakeAt(t, offset, turn);
    EXPECT_EQ(offset, glm::vec3(0.f)) << t;
    EXPECT_EQ(turn, glm::vec3(0.f)) << t;
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::CrashFeelTests
