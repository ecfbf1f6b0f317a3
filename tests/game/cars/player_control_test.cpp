/*
 * Drives the player's car through a loaded test level and checks its speed while held and
 * released, the lap signal, and which car record it uses. The first fixture loads the level in
 * SetUp. The second leaves loading to each test, because the remote text has to be handed in along
 * with the level, and it compares the player with a computer car on the same record.
 */
#include "game/cars/player_control.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "car_test_level.h"
#include "engine/sdk/remote_config.h"
#include "game/services/remote_keys.h"

namespace TessarinFramework::Game {
namespace {

class PlayerControlTest : public Testing::CarTestLevel {
 protected:
  void SetUp() override { Load(); }
};

TEST_F(PlayerControlTest, HoldingAcceleratesFromStandstillUpToTheTopSpeed) {
  turn_->SetPassageSpeed(1000.f);  // nothing to fail on the way
  StartRace();
  const Settings::Game::CarData& car = *player_->GetCarData();
  world_.Press();
  world_.Step();
  // The first held frame adds both the start speed and one frame of acceleration.
  EXPECT_NEAR(player_->Speed(), car.StartSpeed() + car.Speed() * world_.FrameTime(), 1e-4f);
  float highest = 0.f;
  for (int i = 0; i < 60 * 4; ++i) {
    world_.Step();
    // Keeping the highest of the 240 frames, not just the last speed, also catches a brief
    // overshoot of the limit.
    highest = std::max(highest, player_->Speed());
  }
  EXPECT_FLOAT_EQ(highest, car.MaxSpeed());
}

TEST_F(PlayerControlTest, ReleasingBrakesByBrakeSpeedDownToZero) {
  StartRace();
  player_->speedControl->SetSpeed(10.f);
  world_.Step();
  const float brake = player_->GetCarData()->BrakeSpeed();
  EXPECT_NEAR(player_->Speed(), 10.f - brake * world_.FrameTime(), 1e-4f);
  // Braking from 10 takes 10 / brake seconds. The extra 0.1 s absorbs rounding, and the exact 0
  // below shows that braking stops there instead of going negative.
  world_.StepSeconds(10.f / brake + 0.1f);
  EXPECT_EQ(player_->Speed(), 0.f);
}

TEST_F(PlayerControlTest, LapsAreAnnouncedWithTheNewCounter) {
  StartRace();
  CrossStartLine(*player_);
  CrossStartLine(*player_);
  const auto* last = world_.Signals().Last("CircleCompleteSignal");
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->data.value("IsPlayer", false));
  EXPECT_EQ(last->data.value("Number", 0), 2);
}

// Remote car records, with an extra computer car sharing the player's carId.
class RemoteCarDataTest : public Testing::CarTestLevel {
 protected:
  void LoadWith(const std::string& text) {
    Load(
        [&] {
          auto& remote = world_->System<Engine::Sdk::RemoteConfig>();
          Services::RemoteKeys::DeclareIn(remote);
          remote.Set(Services::RemoteKeys::CarData, text);
          // The authored limit of 37 differs from the remote 22, so the speed read back tells
          // which record is in use.
          Record(0).maxSpeed = 37.f;
        },
        [](nlohmann::json& level) {
          level["cars"][2]["carId"] = 0;  // EnemyCar2 drives the player's car
        });
    twin_ = world_->FindObjectByName("EnemyCar2")->GetComponent<AIControl>();
  }
  AIControl* twin_ = nullptr;
};

TEST_F(RemoteCarDataTest, ARemoteRecordReplacesThePlayersWholeRecord) {
  LoadWith(R"({"maxSpeed": 22})");
  ASSERT_TRUE(player_->UsesRemoteCarData());
  const Settings::Game::CarData& used = *player_->GetCarData();
  // Only this value comes from the remote text. The fields it leaves out are not filled in from
  // the authored record.
  EXPECT_EQ(used.MaxSpeed(), 22.f);
  EXPECT_EQ(used.StartSpeed(), 1.f) << "defaults of a new record, not the authored ones";
  EXPECT_EQ(used.BrakeSpeed(), 10.f);
  EXPECT_EQ(used.RageModeDuration(), 2.f);
  EXPECT_EQ(player_->speedControl->StartSpeed(), 1.f);
  // Comparing addresses proves that the computer car uses the authored record itself, not an equal
  // copy.
  EXPECT_EQ(twin_->GetCarData(), &Record(0)) << "computer cars keep the authored record";
  EXPECT_EQ(twin_->GetCarData()->MaxSpeed(), 37.f);
}

TEST_F(RemoteCarDataTest, BlankTextKeepsTheAuthoredRecord) {
  LoadWith("   ");
  EXPECT_FALSE(player_->UsesRemoteCarData());
  EXPECT_EQ(player_->GetCarData(), &Record(0));
}

TEST_F(RemoteCarDataTest, UnusableTextKeepsTheAuthoredRecordAndWarns) {
  LoadWith(R"({"maxSpeed": "very"})");
  EXPECT_FALSE(player_->UsesRemoteCarData());
  EXPECT_EQ(player_->GetCarData(), &Record(0));
  // The car falls back silently as far as its record goes, so the log is where the rejected field
  // shows up.
  EXPECT_TRUE(world_.Logged("maxSpeed: expected number, got string"));
}

}  // namespace
}  // namespace TessarinFramework::Game
