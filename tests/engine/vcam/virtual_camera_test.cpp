/*
 * Checks how a virtual camera follows and looks at a target, with a director copying the result to
 * the main camera. The fixture has a car, one shot and a director; a test moves the car, steps the
 * world and reads both cameras. The shot must be updated before the director within a frame, since
 * both are compared with the same expected pose after a single step.
 */
#include "engine/vcam/virtual_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/vcam/camera_director.h"

namespace Engine::VirtualCameraTests {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& where) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << where;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << where;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << where;
}

// A car at (3, 0, 4) and a camera following it 5 up and 10 behind.
struct FollowFixture : ::testing::Test {
  FollowFixture() : car(world.CreateObject("Car")), camObject(world.CreateObject("Follow VCam")) {
    car.GetTransform().SetPosition({3, 0, 4});
    camera = &camObject.AddComponent<VirtualCamera>();
    camera->offset = {0, 5, -10};
    camera->SetFollow(&car.GetTransform());
    directorObject = &world.CreateObject("Main Camera");
    directorObject->AddComponent<CameraDirector>();
    world.EnsureProjectLive();
  }
  void Frame(float seconds = 0.1f) { world.Step(seconds); }

  World world;
  GameObject& car;
  GameObject& camObject;
  GameObject* directorObject = nullptr;
  VirtualCamera* camera = nullptr;
};

TEST_F(FollowFixture, TheOffsetIsTakenInTheChosenAxes) {
  struct Case {
    const char* name;
    FollowSpace space;
    glm::vec3 carEuler;
    glm::vec3 expected;
  };
  // World axes give (3, 0, 4) + (0, 5, -10). A yaw of 90 turns forward to +x, so 10 behind becomes
  // x = 3 - 10 = -7. With the target's own axes a roll of 180 also turns the 5 up into 5 down,
  // which the yaw-only mode would not do.
  const Case cases[] = {
      {"world axes, car turned", FollowSpace::World, {0, 90, 0}, {3, 5, -6}},
      {"car's heading, turned right", FollowSpace::TargetYaw, {0, 90, 0}, {-7, 5, 4}},
      {"car's heading ignores pitch", FollowSpace::TargetYaw, {30, 90, 0}, {-7, 5, 4}},
      {"car's own axes, upside down", FollowSpace::TargetLocal, {0, 0, 180}, {3, -5, -6}},
  };
  for (const Case& c : cases) {
    camera->followSpace = c.space;
    car.GetTransform().SetEulerAngles(c.carEuler);
    Frame();
    ExpectNear(camObject.GetTransform().Position(), c.expected, c.name);
    ExpectNear(directorObject->GetTransform().Position(), c.expected, std::string(c.name) + " (main camera)");
  }
}

TEST_F(FollowFixture, FollowsAMovingTargetAndLooksAtIt) {
  Frame();
  car.GetTransform().SetPosition({20, 0, 0});
  camera->SetLookAt(&car.GetTransform());
  Frame();
  ExpectNear(camObject.GetTransform().Position(), {20, 5, -10}, "followed");
  // From (20, 5, -10) to the car at (20, 0, 0) is 5 down and 10 forward. The aim has to use the
  // position reached in this frame, not the one before the move.
  const glm::vec3 toCar = glm::normalize(glm::vec3(0, -5, 10));
  ExpectNear(camObject.GetTransform().Forward(), toCar, "looking at the car");
  EXPECT_NEAR(camObject.GetTransform().Right().y, 0.f, 1e-4f) << "the horizon stays level";
  ExpectNear(directorObject->GetTransform().Forward(), toCar, "main camera looks the same way");
}

TEST_F(FollowFixture, DampingClosesTheGapGradually) {
  camera->followDamping = 1.f;
  Frame();
  ExpectNear(camObject.GetTransform().Position(), {3, 5, -6}, "snaps on its first update");
  car.GetTransform().SetPosition({13, 0, 4});
  Frame(0.1f);
  // A frame of 0.1 s at damping 1 closes 1 - e^-0.1, about 9.5 percent, of the 10 unit gap, so x
  // is about 3.95. The earlier snap matters: it makes the gap start at exactly 3.
  EXPECT_NEAR(camObject.GetTransform().Position().x, 3.f + 10.f * (1.f - std::exp(-0.1f)), 1e-4f);
}

TEST_F(FollowFixture, ADestroyedTargetLeavesTheCameraWhereItIs) {
  Frame();
  world.Destroy(car);
  Frame();
  // The camera gives up a destroyed target and reads as having none. Without a target the position
  // is not written, so the last followed one remains, and clearing the target by hand changes
  // nothing.
  EXPECT_EQ(camera->Follow(), nullptr);
  Frame();
  ExpectNear(camObject.GetTransform().Position(), {3, 5, -6}, "stays");
  camera->SetFollow(nullptr);
  Frame();
  ExpectNear(camObject.GetTransform().Position(), {3, 5, -6}, "still");
}

}  // namespace
}  // namespace Engine::VirtualCameraTests
