/*
 * Exercises the component that changes a car's speed and moves the car along a path. The fixture
 * builds a small scene with a closed path, one car and an arrow zone made of an enter and an exit
 * volume. Tests set a speed or distance directly, step the world by fixed frames and compare the
 * result with the path's own geometry. Zone crossings are delivered by calling the trigger
 * callback, so no car has to drive there.
 */
#include "game/cars/speed_control.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/path/track_path.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/track/arrow.h"
#include "game/track/arrow_enter.h"
#include "game/track/arrow_exit.h"
#include "support/test_world.h"

namespace TessarinFramework::Game {
namespace {

// A car on a closed path (a rounded square about 320 long) with its rates set to
// startSpeed 1, acceleration 5 and braking 10, stepped at 0.02 s a frame.
class SpeedControlTest : public testing::Test {
 protected:
  void SetUp() override {
    world_.AddScene("Track", [this](Engine::Scene& scene) {
      path_ = &scene.CreateObject("Path").AddComponent<Engine::TrackPath>(
          Engine::TrackCurve({{0, 0, 0}, {0, 0, 80}, {80, 0, 80}, {80, 0, 0}}, true));
      Engine::GameObject& car = scene.CreateObject("Car");
      speed_ = &car.AddComponent<SpeedControl>();
      speed_->trackPath = path_;
      Engine::GameObject& arrowObject = scene.CreateObject("Arrow");
      arrowObject.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(
          Engine::Material::Make(Engine::ShaderKind::Unlit));
      arrow_ = &arrowObject.AddComponent<Track::Arrow>();
      // The overspeed test picks its speeds around this limit: 22 is medium overspeed and 27 is
      // big.
      arrow_->bigOverspeedSpeed = 25.f;
      enterObject_ = &scene.CreateObject("Enter");
      enterObject_->SetTag("ArrowEnter");
      enterCollider_ = &enterObject_->AddComponent<Engine::BoxCollider>();
      enterObject_->AddComponent<Track::ArrowEnter>().arrow = arrow_;
      Engine::GameObject& exit = scene.CreateObject("Exit");
      exit.SetTag("ArrowExit");
      exitCollider_ = &exit.AddComponent<Engine::BoxCollider>();
      exit.AddComponent<Track::ArrowExit>().arrow = arrow_;
    });
    world_.LoadScene("Track");
    // The rates are set once the scene is loaded, since the load callback is what fills in speed_.
    // The step that follows runs one frame before a test begins.
    speed_->Init(1.f, 5.f, 10.f);
    world_.Step();
  }
  void Enter(Engine::Collider& volume) { Engine::ComponentMoments::TriggerEntered(*speed_, volume); }

  // At 0.02 s a frame, acceleration 5 gives 0.1 of speed per frame and braking 10 takes 0.2.
  Engine::Testing::TestWorld world_{0.02f};
  // These pointers are borrowed: the objects belong to the scene, which lives inside world_.
  Engine::TrackPath* path_ = nullptr;
  SpeedControl* speed_ = nullptr;
  Track::Arrow* arrow_ = nullptr;
  Engine::GameObject* enterObject_ = nullptr;
  Engine::Collider* enterCollider_ = nullptr;
  Engine::Collider* exitCollider_ = nullptr;
};

TEST_F(SpeedControlTest, RaiseAndBelowTable) {
  struct Case {
    std::string name;
    float speed;
    bool raise;
    // The bound is a ceiling for Raise and a floor for Below; nullopt means no bound given.
    std::optional<float> bound;
    int times;
    float expected;
  };
  // From standstill a raise gives 0 + 1 + 0.1 = 1.1, while a moving car at 4 only gains 0.1.
  // Bounds win over the direction of the change: 12 raised with bound 10 drops to 10, and 5
  // lowered with floor 8 rises to 8. With bound 0 even the start speed is held back, however often
  // Raise is called.
  const std::vector<Case> table = {
      {"raise from standstill adds startSpeed and one frame", 0.f, true, std::nullopt, 1, 1.1f},
      {"raise of a moving car adds one frame", 4.f, true, std::nullopt, 1, 4.1f},
      {"raise bound below the speed lowers it at once", 12.f, true, 10.f, 1, 10.f},
      {"raise bound 0 keeps a standing car at 0", 0.f, true, 0.f, 50, 0.f},
      {"below a moving car loses one frame", 5.f, false, std::nullopt, 1, 4.8f},
      {"below never goes under 0", 0.1f, false, std::nullopt, 1, 0.f},
      {"below at standstill stays 0", 0.f, false, std::nullopt, 3, 0.f},
      {"below with a floor above the speed lifts it", 5.f, false, 8.f, 1, 8.f},
      {"below stops at its floor", 8.1f, false, 8.f, 5, 8.f},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    // One car serves all rows, so each row must set its own starting speed.
    speed_->SetSpeed(c.speed);
    for (int i = 0; i < c.times; ++i) c.raise ? speed_->Raise(c.bound) : speed_->Below(c.bound);
    EXPECT_NEAR(speed_->Speed(), c.expected, 1e-5f);
  }
}

TEST_F(SpeedControlTest, AStandingCarStaysButIsPlacedOnThePathEveryFrame) {
  speed_->SetSpeed(0.f);
  speed_->SetMoveProgress(30.f);
  // The car is put far off the path, so only the placement done in the step can bring it back.
  speed_->GetTransform().SetPosition({500.f, 3.f, 500.f});
  world_.Step();
  EXPECT_EQ(speed_->MoveProgress(), 30.f);
  EXPECT_NEAR(glm::distance(speed_->GetTransform().Position(), path_->GetPointAtDistance(30.f)), 0.f, 1e-4f);
  const glm::quat expected = path_->GetRotationAtDistance(30.f);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(speed_->GetTransform().Rotation(), expected)), 1.f, 1e-5f);
}

TEST_F(SpeedControlTest, MovesBySpeedTimesFrameTimeAndLoopsRoundThePath) {
  speed_->SetSpeed(10.f);
  world_.Step();
  // One frame at speed 10 covers 10 * 0.02 = 0.2.
  EXPECT_NEAR(speed_->MoveProgress(), 0.2f, 1e-5f);
  const float length = path_->Length();
  // With speed 0 the step places the car without adding distance, so 1.5 lengths can be compared
  // exactly with the point at half a length.
  speed_->SetSpeed(0.f);
  speed_->SetMoveProgress(1.5f * length);
  world_.Step();
  EXPECT_NEAR(glm::distance(speed_->GetTransform().Position(), path_->GetPointAtDistance(0.5f * length)), 0.f, 1e-3f);
  EXPECT_FLOAT_EQ(speed_->MoveProgress(), 1.5f * length) << "the distance itself is not wrapped";
}

TEST_F(SpeedControlTest, ReportsItsSpeedToTheArrowZoneUntilItLeaves) {
  Enter(*exitCollider_);  // leaving a zone never entered does nothing
  EXPECT_EQ(speed_->CurrentArrowEnter(), nullptr);
  EXPECT_FALSE(arrow_->TargetColor().has_value());

  Enter(*enterCollider_);
  ASSERT_EQ(speed_->CurrentArrowEnter(), enterObject_->GetComponent<Track::ArrowEnter>());
  speed_->SetSpeed(22.f);
  world_.Step();
  EXPECT_EQ(arrow_->TargetColor(), arrow_->MediumOverspeedColor());
  speed_->SetSpeed(27.f);
  world_.Step();
  EXPECT_EQ(arrow_->TargetColor(), arrow_->BigOverspeedColor());

  Enter(*exitCollider_);
  EXPECT_EQ(speed_->CurrentArrowEnter(), nullptr);
  EXPECT_EQ(arrow_->TargetColor(), arrow_->NonOverspeedColor()) << "back to safe, as for a car of speed 0";
  // The target color switches at once, but the material is checked half a second later, by when it
  // must have reached that color.
  world_.StepSeconds(0.5f);
  EXPECT_EQ(arrow_->ArrowMaterial()->GetColor(Track::Arrow::SHADER_COLOR), arrow_->NonOverspeedColor());
}

TEST_F(SpeedControlTest, APathChangeKeepsTheCarWhereItStands) {
  speed_->SetMoveProgress(40.f);
  // The step puts the car at distance 40 before its position is read as the reference.
  world_.Step();
  const glm::vec3 where = speed_->GetTransform().Position();
  // The same corner is measured on both curves. The difference gives the expected shift without
  // having to know the length of a rounded side.
  const float firstSide = path_->GetClosestDistanceAlongPath({0.f, 0.f, 0.f});
  // The same loop, started one corner earlier: the car's distance grows by one side.
  path_->SetCurve(Engine::TrackCurve({{80, 0, 0}, {0, 0, 0}, {0, 0, 80}, {80, 0, 80}}, true));
  const float side = path_->GetClosestDistanceAlongPath({0.f, 0.f, 0.f});
  // No step runs after SetCurve, so the distance has to be converted during the call itself. If it
  // stayed at 40, the car would jump back by one side.
  EXPECT_NEAR(speed_->MoveProgress(), 40.f + side - firstSide, 0.05f);
  EXPECT_NEAR(glm::distance(path_->GetPointAtDistance(speed_->MoveProgress()), where), 0.f, 0.05f);
}

}  // namespace
}  // namespace TessarinFramework::Game
