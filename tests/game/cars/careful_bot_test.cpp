/*
 * Checks when the careful bot holds the finger down, first decision by decision and then over a
 * long drive. The decision depends on the car's speed, whether it is in an arrow zone or a turn,
 * and a safe speed that the caller keeps between calls.
 */
#include "game/cars/careful_bot.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "car_test_level.h"
#include "game/track/arrow.h"
#include "game/track/arrow_enter.h"

namespace TessarinFramework::Game {
namespace {

// The careful bot's decision for the player's car in the test level, whose arrow zone
// (safe below 20) lies before its turn.
class CarefulBotTest : public Testing::CarTestLevel {
 protected:
  void SetUp() override {
    // The zone ends at 60, just before the turn at 62, so a car meets the arrow first.
    Load({}, [](nlohmann::json& level) { level["arrows"] = {{{"from", 30}, {"to", 60}, {"nonOverspeedSpeed", 18}}}; });
    zone_ = world_->FindFirstActive<Track::ArrowEnter>();
    zoneCollider_ = zone_->GetGameObject().GetComponent<Engine::Collider>();
  }
  // `safe` is passed in and out: a zone writes its threshold there and later calls in a turn read
  // it.
  bool Holds(float speed, float& safe) {
    player_->speedControl->SetSpeed(speed);
    return CarefulBotHolds(*player_, safe);
  }
  Track::ArrowEnter* zone_ = nullptr;
  Engine::Collider* zoneCollider_ = nullptr;
};

TEST_F(CarefulBotTest, HoldsOnStraightsAndKeepsBelowTheArrowsSafeSpeedInZonesAndTurns) {
  float safe = kCarefulBotDefaultSafeSpeed;
  EXPECT_TRUE(Holds(39.f, safe)) << "a straight: full throttle";

  player_->driftControl->EnterTurn(*turn_);
  EXPECT_FALSE(Holds(20.f, safe)) << "in a turn before any zone: the default safe speed";
  EXPECT_TRUE(Holds(19.9f, safe)) << "below it the car keeps moving through the turn";
  player_->driftControl->LeaveTurn();

  Engine::ComponentMoments::TriggerEntered(*player_->speedControl, *zoneCollider_);
  EXPECT_FALSE(Holds(18.f, safe)) << "the zone's arrow would not show 18 as safe";
  EXPECT_TRUE(Holds(17.9f, safe));
  EXPECT_EQ(safe, 18.f) << "the zone's threshold is remembered for the turn after it";

  player_->driftControl->EnterTurn(*turn_);
  // 18.5 is below the default of 20 but above the zone's 18, so a refusal shows that the
  // remembered value is in use.
  EXPECT_FALSE(Holds(18.5f, safe));
  EXPECT_TRUE(Holds(0.f, safe)) << "a car standing in a turn moves off again";
}

TEST_F(CarefulBotTest, DrivesALevelWithoutFailing) {
  world_->GetInput().SetFeed(MakeCarefulBotFeed(world_.GetWorld()));
  StartRace();
  world_.StepSeconds(40.f);
  EXPECT_EQ(world_.Signals().Count("CarFailSignal"), 0);
  // The first crossing only begins lap 1, so a count of 2 means a whole lap was driven.
  EXPECT_GE(player_->CurrentCircleNumber(), 2) << "it got round";
}

}  // namespace
}  // namespace TessarinFramework::Game
