/*
 * Checks the throw a failing car gets, first as plain arithmetic and then on a real body. The
 * table tests give ComputeDeparture a car's axes, drift angle and speed and compare the force and
 * torque with values worked out by hand. The fixture's tests then push a body through
 * PhysicsControl, let the physics world move it and check that a reset stops it for good.
 */
#include "game/cars/physics_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/content/cars_settings.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::PhysicsControlTests {
namespace {

using Settings::Game::CarData;
using Settings::Game::CarsSettings;

void ExpectNear(const glm::vec3& got, const glm::vec3& want, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-2f) << what << " [" << i << "]";
}

// A model yawed against its root, so that the model's axes and the root's differ.
DepartureInput Axes(float driftAngle, float speed) {
  DepartureInput in;
  in.forward = {0.f, 0.f, 1.f};
  in.right = {1.f, 0.f, 0.f};
  in.modelForward = glm::normalize(glm::vec3(0.6f, 0.f, 0.8f));
  in.modelRight = glm::normalize(glm::vec3(0.8f, 0.f, -0.6f));
  in.modelUp = {0.f, 1.f, 0.f};
  in.driftAngle = driftAngle;
  in.speed = speed;
  return in;
}

TEST(DepartureTable, ForceAndTorqueFollowTheDriftDirection) {
  const CarData car;            // departureForce 100, departureRotation 10, departureAxisYRotation 100
  const CarsSettings settings;  // global factors 1
  struct Case {
    std::string name;
    DepartureInput in;
    glm::vec3 force;
    glm::vec3 torque;
  };
  // At speed 20 the force factor is 20 * 100 = 2000 and the torque factor 20 * 10 = 200. Drifting
  // right, the model's forward minus its right is (-0.2, 0, 1.4), which gives a force of (-400, 0,
  // 2800).
  const DepartureInput right = Axes(20.f, 20.f), left = Axes(-20.f, 20.f), straight = Axes(0.f, 20.f);
  const std::vector<Case> table = {
      {"drift right: forward and to the model's left", right, (right.modelForward - right.modelRight) * 2000.f,
       (2.f * right.modelForward + 100.f * right.modelUp) * 200.f},
      {"drift left: forward and to the model's right; only the up spin is left", left,
       (left.modelForward + left.modelRight) * 2000.f, left.modelUp * 20000.f},
      {"no drift: the root's forward and right", straight, (straight.forward + straight.modelForward) * 2000.f,
       (straight.right + straight.modelForward + 100.f * straight.modelUp) * 200.f},
      {"standing car: nothing", Axes(20.f, 0.f), glm::vec3(0.f), glm::vec3(0.f)},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    const Departure d = ComputeDeparture(c.in, car, settings);
    ExpectNear(d.force, c.force, "force");
    ExpectNear(d.torque, c.torque, "torque");
  }
}

TEST(DepartureTable, EveryFactorScales) {
  // The six factors all differ from each other and from 1, so one left out or swapped with another
  // changes the result.
  CarData car;
  car.departureForce = 50.f;
  car.departureRotation = 4.f;
  car.departureAxisYRotation = 10.f;
  CarsSettings settings;
  settings.globalDepartureForce = 2.f;
  settings.globalDepartureRotation = 0.5f;
  settings.globalDepartureAxisYRotation = 3.f;
  const DepartureInput in = Axes(20.f, 10.f);
  const Departure d = ComputeDeparture(in, car, settings);
  // Global force 2, speed 10 and the car's force 50 multiply to 1000.
  ExpectNear(d.force, (in.modelForward - in.modelRight) * (2.f * 10.f * 50.f), "force");
  // The up spin is the car's 10 times the global 3, so 30; the whole torque is then scaled by 0.5
  // * 10 * 4 = 20.
  ExpectNear(d.torque, (2.f * in.modelForward + in.modelUp * 30.f) * (0.5f * 10.f * 4.f), "torque");
}

// A car body resting with gravity off on a world with a ground plane.
class PhysicsControlTest : public testing::Test {
 protected:
  void SetUp() override {
    world_.AddScene("Car", [this](Engine::Scene& scene) {
      Engine::GameObject& car = scene.CreateObject("Car");
      car.GetTransform().SetPosition({0.f, 0.6f, 0.f});
      body_ = &car.AddComponent<Engine::Rigidbody>();
      body_->SetMass(10.f);
      body_->SetUseGravity(false);
      car.AddComponent<Engine::BoxCollider>().SetSize({1.6f, 1.f, 2.4f});
      control_ = &car.AddComponent<PhysicsControl>();
    });
    // The box is 1 high around y = 0.6, so its underside is at 0.1, and without gravity it stays
    // there.
    world_->System<Engine::PhysicsWorld>().SetGroundPlane({});
    world_.LoadScene("Car");
    world_.Step();
  }
  Engine::Testing::TestWorld world_;
  Engine::Rigidbody* body_ = nullptr;
  PhysicsControl* control_ = nullptr;
};

TEST_F(PhysicsControlTest, AddVelocityIsAForceOverOneStepDividedByTheMass) {
  control_->AddVelocity({0.f, 0.f, 500.f}, {0.f, 0.f, 0.f});
  // Steps the physics directly, so that exactly one step of 0.02 s passes.
  world_->System<Engine::PhysicsWorld>().PhysicsStep(0.02f);
  // Despite its name, AddVelocity takes a force: 500 / 10 * 0.02 gives a velocity of 1.
  EXPECT_NEAR(body_->Velocity().z, 500.f / 10.f * 0.02f, 1e-4f);
}

TEST_F(PhysicsControlTest, ResetAfterAFlightStopsTheBodyAndSwitchesGravityOff) {
  control_->SetUsePhysics(true);
  EXPECT_TRUE(control_->UsePhysics());
  control_->AddVelocity({0.f, 3000.f, 3000.f}, {0.f, 500.f, 0.f});
  world_.StepSeconds(0.5f);
  // Makes sure the body is really moving, or the zero velocities after the reset would prove
  // nothing.
  EXPECT_NE(body_->Velocity(), glm::vec3(0.f));
  control_->ResetControl();
  EXPECT_FALSE(control_->UsePhysics());
  EXPECT_EQ(body_->Velocity(), glm::vec3(0.f));
  EXPECT_EQ(body_->AngularVelocity(), glm::vec3(0.f));
  // Zero velocity right after the reset is not enough: with gravity still on, the body would start
  // to fall, and this position would not hold for the next half second.
  const glm::vec3 placed = body_->GetTransform().Position();
  world_.StepSeconds(0.5f);
  ExpectNear(body_->GetTransform().Position(), placed, "a stopped body without gravity stays");
}

}  // namespace
}  // namespace TessarinFramework::Game::PhysicsControlTests
