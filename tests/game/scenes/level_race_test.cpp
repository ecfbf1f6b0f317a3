// A race on a real level file, driven headless: the player's car held at full throttle
// fails the first turn, comes back after ResetCarTime and counts its laps at the start line.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/path/track_path.h"
#include "game/boot/game_boot.h"
#include "game/cars/ai_control.h"
#include "game/cars/careful_bot.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/services/race_service.h"
#include "game/track/turn.h"
#include "support/content_folder.h"
#include "support/test_world.h"

namespace TessarinFramework::Game {
namespace {

using Engine::Testing::kContent;

// Drives whole races on the first level by stepping a world without a window. The fixture boots
// the game, loads the scene and keeps the player's car and the generic settings; a test then waits
// for the start signal before it holds the throttle or hands the input to the careful bot. What
// happened is read from the signals the test world has recorded, while speed and progress come
// from the car itself. Holding the throttle before the start must have no effect.
class LevelRaceTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallGame(world_.GetWorld(), {.contentDir = kContent});
    ASSERT_NE(world_.LoadScene("Level1Scene"), nullptr);
    player_ = world_->FindFirstActive<PlayerControl>();
    ASSERT_NE(player_, nullptr);
    settings_ = &world_->ProjectContainer().Resolve<Settings::Game::GenericSettings>();
  }
  // Steps until the race has started (the countdown of startRaceDelay seconds).
  void WaitForStart() {
    // Gives up after 600 steps, so a race that never starts fails the test and does not hang it.
    ASSERT_TRUE(world_.StepUntil([&] { return world_.Signals().Count("RaceStartSignal") == 1; }, 60 * 10));
    // The car is expected to be active one step after the signal, not within the same step.
    world_.Step();
    ASSERT_TRUE(player_->IsActive());
  }

  Engine::Testing::TestWorld world_;
  PlayerControl* player_ = nullptr;
  const Settings::Game::GenericSettings* settings_ = nullptr;
};

TEST_F(LevelRaceTest, TheLevelHasItsCarsTurnsAndRace) {
  EXPECT_EQ(world_->FindAll<AIControl>().size(), 2u);
  EXPECT_NE(world_->FindObjectByName("EnemyCar1"), nullptr);
  EXPECT_NE(world_->FindObjectByName("EnemyCar2"), nullptr);
  EXPECT_NE(world_->FindObjectByName("PlayerCar")->GetTransform().Find("Base"), nullptr);
  const auto turns = world_->FindAll<Track::Turn>();
  ASSERT_FALSE(turns.empty());
  for (Track::Turn* turn : turns) {
    EXPECT_EQ(turn->PassageSpeed(), 30.f) << "the remote default reaches every turn";
    EXPECT_TRUE(turn->GetGameObject().CompareTag("Drift"));
  }
  auto* race = world_->FindFirstActive<Services::RaceService>();
  ASSERT_NE(race, nullptr);
  EXPECT_GT(race->RaceLength(), 100.f);
}

TEST_F(LevelRaceTest, HoldingBeforeTheStartLeavesTheCarStanding) {
  world_.Press();
  world_.StepSeconds(settings_->ResetCarTime() * 0.5f);
  EXPECT_FALSE(player_->IsActive());
  EXPECT_EQ(player_->Speed(), 0.f);
  EXPECT_EQ(player_->speedControl->MoveProgress(), 0.f);
}

// The press is never released, so the car enters the turn at full speed. The test then follows one
// failure in order: the signal, the throw, the return after ResetCarTime.
TEST_F(LevelRaceTest, FullThrottleFailsTheFirstTurnAndTheCarComesBack) {
  WaitForStart();
  world_.Press();
  ASSERT_TRUE(world_.StepUntil([&] { return world_.Signals().Count("CarFailSignal") == 1; }, 60 * 20));
  EXPECT_TRUE(player_->IsFailed());
  EXPECT_FALSE(player_->IsEnabled());
  EXPECT_FALSE(player_->speedControl->IsEnabled());
  // Kept from the moment of failure, because the car has to come back at this same distance along
  // the track.
  const float failedAt = player_->speedControl->MoveProgress();
  const double failTime = world_->GetTime().TimeSinceStart();
  EXPECT_GE(player_->Speed(), 30.f) << "it failed because it was not below the passage speed";
  // One signal each for the player and the two computer cars.
  EXPECT_EQ(world_.Signals().Count("CircleCompleteSignal"), 3) << "every car crossed the line once";

  world_.StepSeconds(0.5f);
  EXPECT_GT(std::abs(player_->GetTransform().Position().y), 0.05f) << "thrown off the track by physics";

  ASSERT_TRUE(world_.StepUntil([&] { return world_.Signals().Count("CarResetSignal") == 1; }, 60 * 10));
  // Signals are noticed only between steps, so the measured time may be off by up to two steps of
  // a sixtieth of a second.
  EXPECT_NEAR(world_->GetTime().TimeSinceStart() - failTime, settings_->ResetCarTime(), 2.0 / 60.0);
  EXPECT_FALSE(player_->IsFailed());
  EXPECT_TRUE(player_->IsActive());
  EXPECT_FLOAT_EQ(player_->speedControl->MoveProgress(), failedAt);
  EXPECT_EQ(player_->Speed(), 0.f);
  const glm::vec3 back = player_->GetTransform().Position();
  const glm::vec3 onPath = player_->speedControl->trackPath->GetPointAtDistance(failedAt);
  EXPECT_NEAR(glm::distance(back, onPath), 0.f, 1e-3f);
  const glm::vec3 rotation = player_->model->GetTransform().LocalEulerAngles();
  EXPECT_NEAR(glm::distance(rotation, player_->DefaultRotation()), 0.f, 1e-3f);
  EXPECT_EQ(world_.Signals().Count("CarFailSignal"), 1) << "one signal per failure";
}

TEST_F(LevelRaceTest, LapsAreCountedAtTheStartLine) {
  WaitForStart();
  world_->GetInput().SetFeed(MakeCarefulBotFeed(world_.GetWorld()));
  const float lap = world_->FindFirstActive<Services::RaceService>()->RaceLength();
  // Goes through all recorded signals and keeps the number of the player's latest one; laps of the
  // computer cars are skipped. Before the player's first crossing it returns 0.
  auto playerLaps = [&] {
    int n = 0;
    for (const auto& fired : world_.Signals().All())
      if (fired.name == "CircleCompleteSignal" && fired.data.value("IsPlayer", false))
        n = fired.data.value("Number", 0);
    return n;
  };
  // The first crossing, just after the start, already counts as 1, so number 2 comes after one
  // full lap. That is why the progress must lie between one lap and 20 units more.
  ASSERT_TRUE(world_.StepUntil([&] { return playerLaps() == 2; }, 60 * 120));
  EXPECT_EQ(player_->CurrentCircleNumber(), 2);
  EXPECT_GT(player_->speedControl->MoveProgress(), lap);
  EXPECT_LT(player_->speedControl->MoveProgress(), lap + 20.f);
  EXPECT_EQ(world_.Signals().Count("CarFailSignal"), 0) << "the careful bot never fails";
}

}  // namespace
}  // namespace TessarinFramework::Game
