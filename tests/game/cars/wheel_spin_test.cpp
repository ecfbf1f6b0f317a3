// WheelSpin: the wheels roll with the car's speed (distance over radius), no faster than a
// frame can show, keep the rotation the model gave them, and nothing else moves.
#include "game/cars/wheel_spin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/path/track_path.h"
#include "game/cars/speed_control.h"
#include "support/test_world.h"

namespace TessarinFramework::Game {
namespace {

class WheelSpinTest : public testing::Test {
 protected:
  void SetUp() override {
    world_.AddScene("Track", [this](Engine::Scene& scene) {
      auto& path = scene.CreateObject("Path").AddComponent<Engine::TrackPath>(
          Engine::TrackCurve({{0, 0, 0}, {0, 0, 80}, {80, 0, 80}, {80, 0, 0}}, true));
      car_ = &scene.CreateObject("Car");
      speed_ = &car_->AddComponent<SpeedControl>();
      speed_->trackPath = &path;
      Engine::GameObject& base = scene.CreateObject("Base", car_);
      left_ = &scene.CreateObject("WheelFL", &base);
      right_ = &scene.CreateObject("WheelFR", &base);
      // A wheel the model turned half round about its up axis (a mirrored wheel).
      right_->GetTransform().SetLocalRotation(kMirrored);
      spin_ = &car_->AddComponent<WheelSpin>();
      spin_->speedControl = speed_;
      spin_->wheels = {left_, right_};
      spin_->wheelRadius = 0.25f;
    });
    world_.LoadScene("Track");
  }

  static glm::quat Roll(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1.f, 0.f, 0.f)); }
  static float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
  }

  const glm::quat kMirrored = glm::angleAxis(glm::pi<float>(), glm::vec3(0.f, 1.f, 0.f));
  Engine::Testing::TestWorld world_{0.02f};
  Engine::GameObject* car_ = nullptr;
  Engine::GameObject* left_ = nullptr;
  Engine::GameObject* right_ = nullptr;
  SpeedControl* speed_ = nullptr;
  WheelSpin* spin_ = nullptr;
};

TEST_F(WheelSpinTest, WheelsRollByTheDistanceOverTheirRadius) {
  struct Case {
    float speed;
    float degreesPerFrame;
  };
  // 1.5 units/s over 0.02 s is 0.03 units, 0.12 radians of a 0.25 wheel; 100 units/s would be
  // 458 degrees a frame, held to the most a frame can show.
  for (const Case c : {Case{0.f, 0.f}, Case{1.5f, glm::degrees(0.12f)}, Case{100.f, WheelSpin::kMaxDegreesPerFrame}}) {
    SCOPED_TRACE(c.speed);
    const float before = spin_->Angle();
    speed_->SetSpeed(c.speed);
    world_.Step();
    const float turned = std::fmod(spin_->Angle() - before + 360.f, 360.f);
    EXPECT_NEAR(turned, c.degreesPerFrame, 0.01f);
    EXPECT_LT(AngleBetween(left_->GetTransform().LocalRotation(), Roll(spin_->Angle())), 0.01f);
    EXPECT_LT(AngleBetween(right_->GetTransform().LocalRotation(), kMirrored * Roll(spin_->Angle())), 0.01f);
  }
}

TEST_F(WheelSpinTest, OnlyTheWheelsTurn) {
  speed_->SetSpeed(3.f);
  const glm::vec3 leftAt = left_->GetTransform().LocalPosition();
  for (int i = 0; i < 30; ++i) world_.Step();
  EXPECT_GT(spin_->Angle(), 0.f);
  EXPECT_EQ(left_->GetTransform().LocalPosition(), leftAt);
  EXPECT_EQ(car_->GetTransform().Find("Base")->LocalRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
}

}  // namespace
}  // namespace TessarinFramework::Game
