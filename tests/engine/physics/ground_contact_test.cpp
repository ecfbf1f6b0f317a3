#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_fixture.h"

namespace Engine {
namespace {

using Testing::PhysicsFixture;

constexpr float kDt = 0.02f;

enum class Ground { Plane, StaticBox };
enum class Shape { Box, Ball };

struct Drop {
  const char* name;
  Ground ground;
  Shape shape;
  float height;        // of the body's centre above the ground
  glm::vec3 velocity;  // at the start
  glm::vec3 spin;      // rad/s at the start
};

// The lowest point of the body's shape.
float Bottom(const Collider& c) { return c.WorldBounds().min.y; }

class GroundContactTest : public PhysicsFixture, public ::testing::WithParamInterface<Drop> {
 protected:
  static constexpr float kGroundY = 1.5f;

  Collider& Build(const Drop& d, Rigidbody*& body) {
    if (d.ground == Ground::Plane) {
      Physics().SetGroundPlane({kGroundY, 0.6f, 0.f});
    } else {
      GameObject& ground = Object("ground", {0.f, kGroundY - 0.5f, 0.f});
      Box(ground, {400.f, 1.f, 400.f});  // thin compared with a fast fall's path
    }
    GameObject& o = Object("car", {0.f, kGroundY + d.height, 0.f});
    Collider& c = d.shape == Shape::Box ? static_cast<Collider&>(Box(o, {1.f, 0.6f, 2.f}))
                                        : static_cast<Collider&>(Ball(o, 0.5f));
    body = &Body(o, false, true, 50.f);
    body->SetAngularDrag(0.05f);
    body->SetVelocity(d.velocity);
    body->SetAngularVelocity(d.spin);
    return c;
  }
};

// Lands, tumbles and comes to rest on the ground, never sinking through it.
TEST_P(GroundContactTest, LandsAndComesToRestAboveTheGround) {
  const Drop& d = GetParam();
  Rigidbody* body = nullptr;
  Collider& c = Build(d, body);
  float lowest = 1e9f;
  for (int i = 0; i < 300; ++i) {  // 6 s
    Physics().PhysicsStep(kDt);
    lowest = std::min(lowest, Bottom(c));
  }
  EXPECT_GT(lowest, kGroundY - 0.15f) << "sank into or through the ground";
  EXPECT_NEAR(Bottom(c), kGroundY, 0.02f) << "rests on the surface";
  EXPECT_LT(glm::length(body->Velocity()), 0.05f);
  EXPECT_LT(glm::length(body->AngularVelocity()), 0.05f);
  if (d.shape == Shape::Box) {
    // At rest a box lies on one of its faces: one of its axes is vertical.
    const glm::mat3 axes = glm::mat3_cast(c.GetTransform().Rotation());
    float best = 0.f;
    for (int k = 0; k < 3; ++k) best = std::max(best, std::abs(axes[k].y));
    EXPECT_GT(best, 0.99f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, GroundContactTest,
    ::testing::Values(Drop{"BoxOnPlane", Ground::Plane, Shape::Box, 3.f, {}, {}},
                      Drop{"BoxFastOnPlane", Ground::Plane, Shape::Box, 2.f, {0.f, -60.f, 0.f}, {}},
                      Drop{"BoxThrownTumbling", Ground::Plane, Shape::Box, 0.5f, {8.f, 4.f, 12.f}, {3.f, 5.f, 2.f}},
                      Drop{"BoxOnStaticBox", Ground::StaticBox, Shape::Box, 3.f, {}, {1.f, 0.f, 0.f}},
                      Drop{"BoxFastOnStaticBox", Ground::StaticBox, Shape::Box, 2.f, {2.f, -40.f, 0.f}, {}},
                      Drop{"BallOnPlane", Ground::Plane, Shape::Ball, 2.f, {0.f, -10.f, 0.f}, {}},
                      Drop{"BallOnStaticBox", Ground::StaticBox, Shape::Ball, 2.f, {0.f, -30.f, 0.f}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class FlightTest : public PhysicsFixture {};

// A car thrown off the track with the departure force and torque of a failed turn: it flies,
// spins, lands and lies still within the couple of seconds before it is reset.
TEST_F(FlightTest, DepartureFlightLandsWithinTheResetDelay) {
  Physics().SetGroundPlane({0.f});
  GameObject& car = Object("car", {0.f, 0.3f, 0.f});
  Box(car, {1.f, 0.6f, 2.f});
  Rigidbody& body = Body(car, false, false, 100.f);
  body.SetAngularDrag(0.05f);
  Physics().PhysicsStep(kDt);
  const glm::vec3 forward(0.f, 0.f, 1.f), right(1.f, 0.f, 0.f), up(0.f, 1.f, 0.f);
  body.SetUseGravity(true);
  body.AddForce((forward - right) * 2000.f);
  body.AddTorque((2.f * forward + 100.f * up) * 200.f);
  float lowest = 1e9f;
  for (int i = 0; i < 150; ++i) {
    Physics().PhysicsStep(kDt);
    lowest = std::min(lowest, car.GetComponent<BoxCollider>()->WorldBounds().min.y);
  }
  EXPECT_GT(glm::length(car.GetTransform().Position() - glm::vec3(0.f, 0.3f, 0.f)), 0.1f) << "it was thrown";
  EXPECT_GT(lowest, -0.1f);
  EXPECT_LT(glm::length(body.Velocity()), 0.1f);
  body.SetUseGravity(false);
  body.ResetVelocity();
  car.GetTransform().SetPosition({0.f, 0.3f, 0.f});
  car.GetTransform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  Physics().PhysicsStep(kDt);
  EXPECT_EQ(car.GetTransform().Position(), glm::vec3(0.f, 0.3f, 0.f)) << "reset by code, and stays";
}

// Same inputs, same flight, bit for bit.
TEST_F(FlightTest, FlightsAreDeterministic) {
  auto fly = [](World& w) {
    w.EnsureProjectLive();
    w.System<PhysicsWorld>().SetGroundPlane({0.f});
    GameObject& car = w.CreateObject("car");
    car.GetTransform().SetPosition({0.f, 2.f, 0.f});
    car.AddComponent<BoxCollider>().SetSize({1.f, 0.6f, 2.f});
    auto& body = car.AddComponent<Rigidbody>();
    body.SetMass(80.f);
    body.AddForce({900.f, 3000.f, 1500.f});
    body.AddTorque({700.f, 9000.f, -300.f});
    std::vector<glm::vec3> path;
    for (int i = 0; i < 120; ++i) {
      w.System<PhysicsWorld>().PhysicsStep(kDt);
      path.push_back(car.GetTransform().Position());
      path.push_back(glm::eulerAngles(car.GetTransform().Rotation()));
    }
    return path;
  };
  World a, b;
  EXPECT_EQ(fly(a), fly(b));
}

// Resting bodies go to sleep and wake when pushed or when what they lie on goes away.
TEST_F(FlightTest, RestingBodySleepsAndWakes) {
  GameObject& ground = Object("ground", {0.f, -0.5f, 0.f});
  Box(ground, {50.f, 1.f, 50.f});
  GameObject& o = Object("crate", {0.f, 1.f, 0.f});
  Box(o);
  Rigidbody& body = Body(o, false, true);
  for (int i = 0; i < 150; ++i) Physics().PhysicsStep(kDt);
  EXPECT_TRUE(body.IsSleeping());
  body.AddForce({0.f, 0.f, 200.f});
  EXPECT_FALSE(body.IsSleeping());
  for (int i = 0; i < 150; ++i) Physics().PhysicsStep(kDt);
  EXPECT_GT(o.GetTransform().Position().z, 0.1f);
  EXPECT_TRUE(body.IsSleeping());
  ground.SetActive(false);
  for (int i = 0; i < 30; ++i) Physics().PhysicsStep(kDt);
  EXPECT_LT(o.GetTransform().Position().y, 0.f) << "falls once the ground is gone";
}

}  // namespace
}  // namespace Engine
