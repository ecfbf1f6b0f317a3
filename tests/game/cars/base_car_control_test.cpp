/*
 * Runs a player's car and two computer cars through a small race level, frame by frame, and checks
 * how a car starts, fails, is reset, counts laps, enters rage mode and shows its drift effects.
 * Each test begins with the level loaded and the race not yet started; StartRace lets the cars go.
 * A test then sets speeds, turns or start-line crossings by hand and steps the world, because most
 * results show only once a frame has run. Outcomes are read from the car's own state and from the
 * signals the world has recorded.
 */
#include "game/cars/base_car_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "car_test_level.h"
#include "engine/particles/particle_system.h"
#include "engine/path/track_path.h"
#include "engine/physics/rigidbody.h"
#include "engine/sdk/remote_config.h"
#include "game/cars/physics_control.h"

namespace TessarinFramework::Game {
namespace {

class BaseCarControlTest : public Testing::CarTestLevel {
 protected:
  void SetUp() override { Load(); }
  // Puts the player's car just inside the turn with the given passage speed and a top speed
  // of topSpeed, so that holding the finger keeps it there (slowly) at that speed.
  void PlaceInTurn(float passage, float topSpeed) {
    turn_->SetPassageSpeed(passage);
    // The lambda changes a copy of the record the car uses now, so only this car gets the new top
    // speed and the record it came from keeps its own.
    player_->UseCarData([&] {
      Settings::Game::CarData record = *player_->GetCarData();
      record.maxSpeed = topSpeed;
      return record;
    }());
    // The level's turn runs from 62 to 100, so 64 lies 2 inside it. With speed 0 the car is still
    // there when the turn is reported.
    player_->speedControl->SetMoveProgress(64.f);
    player_->speedControl->SetSpeed(0.f);
    world_.Step(2);  // the physics world reports the turn's volume
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(player_->driftControl->CurrentTurn(), turn_);
  }
  int Fired(const char* name) { return world_.Signals().Count(name); }
};

TEST_F(BaseCarControlTest, AWaitingCarBrakesToAStandstillAndCannotFail) {
  // At 50 in a turn with passage speed 30, a car in a started race would fail. This one is still
  // waiting, so it must only slow down.
  player_->driftControl->EnterTurn(*turn_);
  player_->speedControl->SetSpeed(50.f);
  world_.Press();
  world_.Step(10);
  EXPECT_FALSE(player_->IsActive());
  EXPECT_FALSE(player_->IsFailed());
  EXPECT_LT(player_->Speed(), 50.f) << "holding before the start has no effect: the car brakes";
  world_.StepSeconds(5.f);
  // Compared exactly: braking has to end at 0 itself, neither just above it nor below it.
  EXPECT_EQ(player_->Speed(), 0.f);
  EXPECT_EQ(Fired("CarFailSignal"), 0);
}

TEST_F(BaseCarControlTest, TheRaceStartMakesEveryCarActive) {
  StartRace();
  for (BaseCarControl* car : world_->FindAll<BaseCarControl>())
    EXPECT_TRUE(car->IsActive()) << car->GetGameObject().Name();
}

// A car moves in a frame with the speed its driver chose in that frame: a press, a lift or a
// computer car's decision shows in the distance travelled at once, not a frame later, whichever
// order the level builder added the car's components in.
TEST_F(BaseCarControlTest, EveryCarMovesInAFrameWithTheSpeedDecidedInThatFrame) {
  turn_->SetPassageSpeed(1000.f);  // nothing to fail on the way
  StartRace();
  const std::vector<BaseCarControl*> cars = world_->FindAll<BaseCarControl>();
  // One player's car and two computer cars. Without this check an empty list would pass the loops
  // below.
  ASSERT_EQ(cars.size(), 3u);
  const float dt = world_.FrameTime();
  // The player's car stands still: the press's first frame already moves it.
  world_.Press();
  world_.Step();
  EXPECT_GT(player_->speedControl->MoveProgress(), 0.f) << "the press moves the car in its own frame";
  // Holding, then lifting; every frame, every car's step is its speed after the frame's decision.
  for (int frame = 0; frame < 240; ++frame) {
    // Frames 0 to 119 hold the finger and 120 to 239 run with it lifted, so both speeding up and
    // slowing down are covered.
    if (frame == 120) world_.Release();
    std::vector<float> before;
    // Progress is taken before the step and speed after it. A car moved with the previous frame's
    // speed would be off by the change in speed times dt: a change of 0.1 at 1/60 s gives about
    // 0.0017, well over the tolerance of 0.0001.
    for (const BaseCarControl* car : cars) before.push_back(car->speedControl->MoveProgress());
    world_.Step();
    for (size_t i = 0; i < cars.size(); ++i)
      ASSERT_NEAR(cars[i]->speedControl->MoveProgress() - before[i], cars[i]->Speed() * dt, 1e-4f)
          << cars[i]->GetGameObject().Name() << " in frame " << frame;
  }
  // Cars that never moved would also satisfy the loop, as 0 equals 0 times dt.
  EXPECT_GT(enemy_->Speed(), 0.f) << "the computer cars drove";
}

TEST_F(BaseCarControlTest, FailTestIsStrictAtThePassageSpeed) {
  StartRace();
  // Enters the turn by a direct call, without moving the car into its volume.
  player_->driftControl->EnterTurn(*turn_);
  player_->speedControl->SetSpeed(29.99f);
  world_.Step();
  EXPECT_FALSE(player_->IsFailed());
  // Equal to the passage speed is already too fast: 29.99 passes above, 30 fails here.
  player_->speedControl->SetSpeed(30.f);
  world_.Step();
  EXPECT_TRUE(player_->IsFailed());
  EXPECT_EQ(Fired("CarFailSignal"), 1);
}

// A turn destroyed under a fast car is gone at once: the car does not fail on it in the frame
// the turn goes, while the turn's memory still lives until that frame ends.
TEST_F(BaseCarControlTest, ACarDoesNotFailOnATurnDestroyedInTheSameFrame) {
  // Done before the race starts, so the steps inside cannot fail the car. The top speed of 80
  // leaves room for the 50 set below.
  PlaceInTurn(30.f, 80.f);
  StartRace();
  player_->speedControl->SetSpeed(50.f);
  // Without this the next step would fail the car, as 50 is over 30. After that step turn_ points
  // to a turn that is gone and must not be used.
  world_->DestroyNow(turn_->GetGameObject());
  world_.Step();
  EXPECT_FALSE(player_->IsFailed());
  EXPECT_EQ(Fired("CarFailSignal"), 0);
}

TEST_F(BaseCarControlTest, ProgressIsMeasuredByTheMainPathAndTheLevelsLaps) {
  const float lap = world_->FindFirstActive<Services::RaceService>()->RaceLength();
  ASSERT_EQ(player_->Circles(), 3);
  // Two and a half laps of three: 2.5 / 3, about 0.833, of the race and 0.5 of the current lap.
  player_->speedControl->SetMoveProgress(2.5f * lap);
  EXPECT_NEAR(player_->RaceProgress(), 2.5f / 3.f, 1e-5f);
  EXPECT_NEAR(player_->LapProgress(), 0.5f, 1e-5f);
}

TEST_F(BaseCarControlTest, FailingThrowsTheCarAndTheResetPutsItBackAfterResetCarTime) {
  StartRace();
  // Top speed 8 lets the car pass the limit of 5, yet in the 60 frames allowed below it covers 8
  // at most, from 64 to 72, and so is still in the turn that ends at 100.
  PlaceInTurn(/*passage=*/5.f, /*topSpeed=*/8.f);
  world_.Press();
  ASSERT_TRUE(world_.StepUntil([&] { return player_->IsFailed(); }, 60));
  // With the finger up the car is not driven off again after the reset, which the checks for speed
  // 0 and unchanged progress rely on.
  world_.Release();
  const double failedAt = world_->GetTime().TimeSinceStart();
  const float distance = player_->speedControl->MoveProgress();
  auto* body = player_->GetGameObject().GetComponent<Engine::Rigidbody>();
  // During the flight the physics moves the body, so the controls that would drive the car along
  // the path have to be off.
  EXPECT_TRUE(player_->physicsControl->UsePhysics());
  EXPECT_FALSE(player_->IsEnabled());
  EXPECT_FALSE(player_->speedControl->IsEnabled());
  EXPECT_FALSE(player_->driftControl->IsEnabled());
  world_.Step(3);
  EXPECT_GT(glm::length(body->Velocity()), 0.f) << "the departure force moved the body";

  // The reset routine ends at the first frame whose game time reaches ResetCarTime after the
  // failure.
  const bool back = world_.StepUntil([&] { return !player_->IsFailed(); }, 60 * 5);
  ASSERT_TRUE(back);
  const double waited = world_->GetTime().TimeSinceStart() - failedAt;
  // Load sets ResetCarTime to 2 s, so with frames of 1/60 s the car must be back between 2 and
  // about 2.017 s after the failure; 1e-4 absorbs rounding.
  EXPECT_GE(waited, generic_->ResetCarTime() - 1e-4);
  EXPECT_LT(waited, generic_->ResetCarTime() + world_.FrameTime() + 1e-4);
  EXPECT_EQ(Fired("CarResetSignal"), 1);
  EXPECT_EQ(Fired("CarFailSignal"), 1);
  EXPECT_TRUE(player_->IsActive()) << "racing on at once";
  EXPECT_TRUE(player_->IsEnabled());
  EXPECT_FALSE(player_->physicsControl->UsePhysics());
  EXPECT_EQ(body->Velocity(), glm::vec3(0.f));
  EXPECT_EQ(body->AngularVelocity(), glm::vec3(0.f));
  EXPECT_EQ(player_->speedControl->MoveProgress(), distance);
  EXPECT_EQ(player_->Speed(), 0.f);
  const glm::vec3 rotation = player_->model->GetTransform().LocalEulerAngles();
  EXPECT_NEAR(glm::distance(rotation, player_->DefaultRotation()), 0.f, 1e-3f);
  // The player's car drives in lane 0, so its place is the path's own point; a car in another lane
  // would stand beside it.
  EXPECT_NEAR(
      glm::distance(player_->GetTransform().Position(), player_->speedControl->trackPath->GetPointAtDistance(distance)),
      0.f, 1e-3f);
}

TEST_F(BaseCarControlTest, AStandingCarFailsWithoutBeingThrown) {
  StartRace();
  PlaceInTurn(/*passage=*/0.f, /*topSpeed=*/8.f);  // speed 0 is not below 0
  ASSERT_TRUE(world_.StepUntil([&] { return player_->IsFailed(); }, 5));
  auto* body = player_->GetGameObject().GetComponent<Engine::Rigidbody>();
  world_.Step();
  // The throw grows with speed, so at speed 0 nothing pushes or spins the body. The y velocity is
  // left out because gravity acts during a flight.
  EXPECT_NEAR(body->Velocity().x, 0.f, 1e-4f);
  EXPECT_NEAR(body->Velocity().z, 0.f, 1e-4f);
  EXPECT_NEAR(glm::length(body->AngularVelocity()), 0.f, 1e-4f);
}

TEST_F(BaseCarControlTest, RageModeFollowsCleanLaps) {
  Record(0).rageModeDuration = 1.5f;
  StartRace();
  struct Step {
    const char* what;
    bool failBefore;
    bool rageAfter;
    int circle;
  };
  // The rows run in order on the same car and build on each other: the first crossing only opens
  // lap 1, and each later one ends a lap.
  const Step steps[] = {
      {"the first crossing never starts rage mode", false, false, 1},
      {"a clean lap starts it", false, true, 2},
      {"a lap with a failure does not", true, false, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.failBefore) {
      player_->Fail();
      EXPECT_EQ(player_->FailsPerLap(), 1);
      // Waits until the reset is over, since a crossing by a failed car would not count as a lap.
      world_.StepSeconds(generic_->ResetCarTime() + 0.1f);
      ASSERT_FALSE(player_->IsFailed());
    }
    CrossStartLine(*player_);
    EXPECT_EQ(player_->CurrentCircleNumber(), step.circle);
    EXPECT_EQ(player_->IsRageMode(), step.rageAfter);
    // Each counted crossing starts the failure count afresh, also after a lap with a failure.
    EXPECT_EQ(player_->FailsPerLap(), 0);
    if (step.rageAfter) {
      // 1.45 s after the crossing rage mode is still on; 0.1 s more makes 1.55 s, past the 1.5 s
      // duration.
      world_.StepSeconds(1.5f - 0.05f);
      EXPECT_TRUE(player_->IsRageMode()) << "still on just before its duration";
      world_.StepSeconds(0.1f);
      EXPECT_FALSE(player_->IsRageMode()) << "off once rageModeDuration has passed";
    }
  }
}

TEST_F(BaseCarControlTest, TheFinishingCrossingSwitchesRageOnAndOffAndStopsTheCar) {
  StartRace();
  // No frame runs between the crossings: the first opens lap 1, the second and third each end a
  // clean lap, so rage mode is on when the last lap ends.
  for (int i = 0; i < 3; ++i) CrossStartLine(*player_);
  EXPECT_TRUE(player_->IsActive());
  EXPECT_TRUE(player_->IsRageMode());
  CrossStartLine(*player_);  // 4th crossing: past the last of 3 laps
  EXPECT_EQ(player_->CurrentCircleNumber(), 4);
  EXPECT_FALSE(player_->IsActive());
  EXPECT_FALSE(player_->IsRageMode());
  EXPECT_FALSE(player_->physicsControl->UsePhysics());
  const auto* last = world_.Signals().Last("CircleCompleteSignal");
  ASSERT_NE(last, nullptr);
  // The fallback values 0 and false differ from the expected ones, so a field absent from the
  // signal fails the check.
  EXPECT_EQ(last->data.value("Number", 0), 4);
  EXPECT_TRUE(last->data.value("IsPlayer", false));
}

TEST_F(BaseCarControlTest, ACarWithoutRageModeNeverEntersIt) {
  StartRace();
  ASSERT_FALSE(enemy_->useRageMode);
  // Two crossings with no failure between them are what puts the player's car into rage mode.
  CrossStartLine(*enemy_);
  CrossStartLine(*enemy_);
  EXPECT_FALSE(enemy_->IsRageMode());
  EXPECT_EQ(enemy_->CurrentCircleNumber(), 2);
}

TEST_F(BaseCarControlTest, ARageCarSurvivesTheTurnAndFailsWhenRageEnds) {
  // Set before PlaceInTurn, which gives the car a copy of its record; a later change here would
  // not reach that copy.
  Record(0).rageModeDuration = 1.f;
  StartRace();
  PlaceInTurn(/*passage=*/5.f, /*topSpeed=*/6.f);
  CrossStartLine(*player_);
  CrossStartLine(*player_);
  ASSERT_TRUE(player_->IsRageMode());
  const double rageFrom = world_->GetTime().TimeSinceStart();
  world_.Press();
  world_.Step(2);
  ASSERT_GE(player_->Speed(), 5.f) << "faster than the turn allows";
  // The two frames above and these 0.9 s add up to about 0.93 s, just short of the 1 s of rage
  // mode.
  world_.StepSeconds(0.9f);
  EXPECT_FALSE(player_->IsFailed()) << "rage mode: the car cannot fail";
  ASSERT_TRUE(world_.StepUntil([&] { return !player_->IsRageMode(); }, 30));
  EXPECT_FALSE(player_->IsFailed()) << "the test runs in the frame after rage mode ended";
  world_.Step();
  EXPECT_TRUE(player_->IsFailed());
  EXPECT_GE(world_->GetTime().TimeSinceStart() - rageFrom, 1.0 - 1e-4);
}

TEST_F(BaseCarControlTest, ACrossingInFlightIsNotALap) {
  StartRace();
  CrossStartLine(*player_);
  player_->Fail();
  // The car has failed and not yet been reset, so this crossing changes neither the lap number nor
  // the count of signals.
  CrossStartLine(*player_);
  EXPECT_EQ(player_->CurrentCircleNumber(), 1);
  EXPECT_EQ(world_.Signals().Count("CircleCompleteSignal"), 1);
}

TEST_F(BaseCarControlTest, DriftEffectsPlayOnlyWhileFastInATurn) {
  StartRace();
  Engine::ParticleSystem* smoke = player_->driftFX.at(0);
  Engine::ParticleSystem* glow = player_->rageFX.at(0);
  ASSERT_NE(smoke, nullptr);
  ASSERT_NE(glow, nullptr);
  player_->driftControl->EnterTurn(*turn_);  // passage 30: drifting from 15 on
  // Fast enough to drift, from 15 on, and below the 30 at which the car would fail.
  player_->speedControl->SetSpeed(20.f);
  world_.Press();
  world_.Step();
  EXPECT_TRUE(smoke->IsPlaying());
  EXPECT_GT(player_->TiltTimer(), 0.f);
  const float yaw = player_->model->GetTransform().LocalEulerAngles().y;
  EXPECT_GT(yaw, 0.f) << "the model yaws into the right-hand turn";
  player_->driftControl->LeaveTurn();
  world_.Step();
  EXPECT_FALSE(smoke->IsPlaying());
  EXPECT_FALSE(glow->IsPlaying());
}

TEST_F(BaseCarControlTest, SlowerThanStartSpeedDriftThereIsNoYawAndTheTiltWindsDown) {
  StartRace();
  player_->driftControl->EnterTurn(*turn_);
  player_->speedControl->SetSpeed(20.f);
  world_.Press();
  world_.Step(5);
  const float tilt = player_->TiltTimer();
  ASSERT_GT(tilt, 0.f);
  world_.Release();
  // With no braking, the speed set below stays just under the drift's start for all three frames
  // after the finger is lifted.
  Record(0).brakeSpeed = 0.f;
  player_->UseCarData(Record(0));
  player_->speedControl->SetSpeed(player_->GetCarData()->StartSpeedDrift() - 1.f);
  const float yaw = player_->model->GetTransform().LocalEulerAngles().y;
  world_.Step(3);
  EXPECT_LT(player_->TiltTimer(), tilt);
  // The yaw is held where it was: below the drift's start speed it neither grows nor turns back,
  // while the tilt already winds down.
  EXPECT_NEAR(player_->model->GetTransform().LocalEulerAngles().y, yaw, 1e-3f);
  EXPECT_FALSE(player_->driftFX.at(0)->IsPlaying());
}

}  // namespace
}  // namespace TessarinFramework::Game
