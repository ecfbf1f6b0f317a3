/*
 * Runs the enemy car's AIControl on a loaded test level, where its decisions act on real speed and
 * turns. A test loads the level, with a changed AI profile if it needs one, starts the race and
 * steps the world until the enemy fails or a number of frames has passed. The checks cover the
 * speed band, failing in a turn, the debug text and the replaceable random source.
 */
#include "game/cars/ai_control.h"

#include <gtest/gtest.h>

#include "car_test_level.h"
#include "engine/ui/text.h"

namespace TessarinFramework::Game {
namespace {

using Settings::Game::AIData;

class AIControlTest : public Testing::CarTestLevel {
 protected:
  // Gives profile 1 a single range over every distance.
  void LoadWithRange(AIAction action, float chance) {
    // The range from -1 to 1 holds the distances met here, so the given action is the one chosen.
    // Other profiles keep their ranges.
    Load([&] {
      auto& ai = world_->ProjectContainer().Resolve<Settings::Game::AISettings>();
      for (AIData& profile : ai.aiDataList)
        if (profile.id == 1) profile.aroundPlayer = {{-1.f, 1.f, action, chance}};
    });
  }
};

TEST_F(AIControlTest, TheSpeedBandIsTakenFromItsOwnRecord) {
  Load();
  const Settings::Game::CarData& car = *enemy_->GetCarData();
  // Compares addresses: the car reads the shared record itself, not a copy, so an edit through
  // Record reaches it.
  EXPECT_EQ(&car, &Record(1));
  const AIData& profile = *enemy_->GetAIData();
  EXPECT_FLOAT_EQ(enemy_->MinAISpeedToCar(), car.MaxSpeed() * profile.MinSpeedPercent() / 100.f);
  EXPECT_FLOAT_EQ(enemy_->MaxAISpeedToCar(), car.MaxSpeed() * profile.MaxSpeedPercent() / 100.f);
}

TEST_F(AIControlTest, AlwaysRaisingWithoutBoundFailsAtTheTurn) {
  LoadWithRange(AIAction::RaiseSpeedWithFailTurn, 100.f);
  StartRace();
  // A chance of 100 passes on each draw and this action has no upper bound, so the speed can climb
  // past what the turn allows.
  ASSERT_TRUE(world_.StepUntil([&] { return enemy_->IsFailed(); }, 60 * 20));
  EXPECT_GE(enemy_->Speed(), 30.f);
  EXPECT_EQ(enemy_->driftControl->CurrentTurn(), turn_);
  EXPECT_EQ(world_.Signals().Count("CarFailSignal"), 0) << "only the player's failures are announced";
}

TEST_F(AIControlTest, RaisingToTheTurnsLimitFailsTheNextFrame) {
  LoadWithRange(AIAction::RaiseSpeed, 0.f);
  Record(1).maxSpeed = 100.f;  // a band above the turn's limit
  // The record was changed after loading, so Init has to run again for the speed band to follow
  // the new maximum.
  enemy_->Init();
  StartRace();
  // Puts the car into the turn by hand, so the limit applies without driving there.
  enemy_->driftControl->EnterTurn(*turn_);
  enemy_->speedControl->SetSpeed(25.f);
  float highest = 0.f;
  ASSERT_TRUE(world_.StepUntil(
      [&] {
        // Taken before the failure check, so the speed of the failing frame counts too.
        highest = std::max(highest, enemy_->Speed());
        return enemy_->IsFailed();
      },
      60 * 5));
  EXPECT_FLOAT_EQ(highest, turn_->PassageSpeed()) << "raised exactly to the limit, never past it";
  EXPECT_FLOAT_EQ(enemy_->Speed(), turn_->PassageSpeed()) << "and failed at it";
}

TEST_F(AIControlTest, TheReadOutNamesTheActionUsed) {
  Load();
  Engine::GameObject& label = world_.GetWorld().CreateObject("EnemyDebug");
  enemy_->debugText = &label.AddComponent<Engine::Ui::Text>();
  StartRace();
  world_.Step();
  const std::string& text = enemy_->debugText->text;
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(text.rfind("Speed: ", 0), 0u) << text;
  EXPECT_NE(text.find("\nAction: None\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTo Player: 0.000\n"), std::string::npos) << text;
}

TEST_F(AIControlTest, InjectedDrawsDecide) {
  Load();
  int draws = 0;
  // Chance draws start at 1 and get 100; other draws get 0.
  enemy_->SetRandomSource([&](int lo, int) {
    ++draws;
    return lo == 1 ? 100 : 0;  // never passes a chance below 100
  });
  StartRace();
  world_.Step(30);
  EXPECT_EQ(enemy_->Speed(), 0.f) << "no raise ever passed";
  // Rules out a car that stood still because it never asked for a draw.
  EXPECT_GT(draws, 0);
}

}  // namespace
}  // namespace TessarinFramework::Game
