/*
 * Checks the motion of single rigid bodies against values worked out by hand for steps of 0.02 s.
 * A test usually gives a body a force, torque or velocity, runs PhysicsStep, and reads back the
 * velocity and the transform. Forces are collected and take effect in the next step, so a step
 * must come between giving and checking. For dynamic bodies velocity drives the transform, while
 * for kinematic ones the transform drives the velocity. The Pusher test runs whole frames instead,
 * because its force comes from a component callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_fixture.h"

namespace Engine::RigidbodyTests {
namespace {

using Testing::PhysicsFixture;

constexpr float kDt = 0.02f;

class RigidbodyTest : public PhysicsFixture {};

// One amount given once before a step, in each mode, on a free body without gravity.
TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
  // Force divides by mass and multiplies by the step: 2000 / 100 * 0.02 = 0.4. Impulse only
  // divides by mass, 8 / 4 = 2. Acceleration and VelocityChange ignore mass, so their rows use
  // masses other than 1 to expose a stray division.
  const struct {
    ForceMode mode;
    float mass;
    glm::vec3 amount;
    glm::vec3 velocity;  // after one step
  } cases[] = {
      {ForceMode::Force, 2.f, {10.f, 0.f, 0.f}, {10.f / 2.f * kDt, 0.f, 0.f}},
      {ForceMode::Force, 100.f, {2000.f, 0.f, -2000.f}, {0.4f, 0.f, -0.4f}},
      {ForceMode::Acceleration, 5.f, {0.f, 3.f, 0.f}, {0.f, 3.f * kDt, 0.f}},
      {ForceMode::Impulse, 4.f, {0.f, 0.f, 8.f}, {0.f, 0.f, 2.f}},
      {ForceMode::VelocityChange, 9.f, {1.f, 2.f, 3.f}, {1.f, 2.f, 3.f}},
  };
  for (const auto& c : cases) {
    GameObject& o = Object("body");
    Box(o);
    Rigidbody& body = Body(o, false, false, c.mass);
    body.AddForce(c.amount, c.mode);
    EXPECT_EQ(body.Velocity(), glm::vec3(0.f)) << "applied at the next step, not at once";
    Physics().PhysicsStep(kDt);
    const glm::vec3 v = body.Velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-5f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-5f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-5f);
    // Semi-implicit: the new velocity moves the body within the same step; then it coasts.
    for (int i = 0; i < 9; ++i) Physics().PhysicsStep(kDt);
    // Ten steps have run in all, so the impulse case ends at 2 * 0.02 * 10 = 0.4. A force that
    // outlived its step would carry the body further.
    const glm::vec3 p = o.GetTransform().Position();
    EXPECT_NEAR(p.x, c.velocity.x * kDt * 10.f, 1e-5f);
    EXPECT_NEAR(p.z, c.velocity.z * kDt * 10.f, 1e-5f);
    // The next case builds its box at the same origin, where this one would still overlap it and
    // disturb the result.
    world.DestroyNow(o);
  }
}

// A unit cube of mass 1 has a moment of inertia of 1/6 about each axis.
TEST_F(RigidbodyTest, TorqueSpinsAboutTheCentreOfMass) {
  // Dividing by an inertia of 1/6 multiplies by 6: a torque of 1 gives 6 * 0.02 = 0.12 rad/s, and
  // an impulse of 0.5 gives 3. VelocityChange sets the spin regardless of inertia.
  const struct {
    ForceMode mode;
    glm::vec3 torque;
    float expectedSpinY;  // rad/s after one step
  } cases[] = {
      {ForceMode::Force, {0.f, 1.f, 0.f}, 6.f * kDt},
      {ForceMode::Impulse, {0.f, 0.5f, 0.f}, 3.f},
      {ForceMode::VelocityChange, {0.f, 2.f, 0.f}, 2.f},
  };
  for (const auto& c : cases) {
    // Placed away from the origin so that turning about the world origin would show up as a change
    // of position.
    GameObject& o = Object("spinner", {1.f, 2.f, 3.f});
    Box(o);
    Rigidbody& body = Body(o, false);
    body.AddTorque(c.torque, c.mode);
    Physics().PhysicsStep(kDt);
    EXPECT_NEAR(body.AngularVelocity().y, c.expectedSpinY, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec3(body.AngularVelocity().x, 0.f, body.AngularVelocity().z)), 0.f, 1e-6f);
    for (int i = 0; i < 4; ++i) Physics().PhysicsStep(kDt);
    // Spinning about its centre: the position stays, the yaw grows by spin * time.
    const glm::vec3 p = o.GetTransform().Position();
    EXPECT_NEAR(glm::length(p - glm::vec3(1.f, 2.f, 3.f)), 0.f, 1e-5f);
    // The angle of the whole rotation equals the yaw here only because the spin is purely about
    // +Y. The largest case reaches 3 * 0.02 * 5 = 0.3 rad, far from wrapping.
    const float yaw = glm::angle(o.GetTransform().Rotation());
    EXPECT_NEAR(yaw, c.expectedSpinY * kDt * 5.f, 1e-4f);
    world.DestroyNow(o);
  }
}

TEST_F(RigidbodyTest, ForceAtAnOffsetPointAlsoTurnsTheBody) {
  GameObject& o = Object("lever");
  Box(o);
  Rigidbody& body = Body(o, false);
  // The body's centre is at the origin, so the arm is 1 long. The push adds the same linear
  // velocity as one through the centre, plus a spin of 1 * 6 about -Y.
  body.AddForceAtPosition({0.f, 0.f, 1.f}, {1.f, 0.f, 0.f}, ForceMode::Impulse);
  Physics().PhysicsStep(kDt);
  EXPECT_NEAR(body.Velocity().z, 1.f, 1e-5f);
  EXPECT_NEAR(body.AngularVelocity().y, -6.f, 1e-4f);  // r x F = (1,0,0) x (0,0,1) = (0,-1,0)
}

// A force held every physics step (as a component does in OnPhysicsStep) accumulates.
class Pusher : public Component {
 public:
  // Must be set before the first physics step, since the callback uses it unchecked.
  Rigidbody* body = nullptr;
  glm::vec3 force{0.f};

 protected:
  void OnPhysicsStep() override { body->AddForce(force); }
};

TEST_F(RigidbodyTest, ForceHeldEveryStepAccumulatesThroughTheFrameLoop) {
  GameObject& o = Object("pushed");
  Box(o);
  Rigidbody& body = Body(o, false, false, 4.f);
  Pusher& pusher = o.AddComponent<Pusher>();
  pusher.body = &body;
  // The force is still zero during this frame, so exactly the ten steps that follow add speed.
  Steps(1);  // a component's physics steps begin after its first update
  pusher.force = {0.f, 0.f, 8.f};
  Steps(10);
  // Each step adds 8 / 4 * 0.02 = 0.04, so ten give 0.4. The position sums 1 to 10, which is 55,
  // for 55 * 0.04 * 0.02 = 0.044.
  EXPECT_NEAR(body.Velocity().z, 10.f * 8.f / 4.f * kDt, 1e-4f);
  // x_n = sum over k of v_k * dt with v_k = k * a * dt: a * dt^2 * n (n + 1) / 2.
  EXPECT_NEAR(o.GetTransform().Position().z, 2.f * kDt * kDt * 55.f, 1e-5f);
}

TEST_F(RigidbodyTest, GravityActsOnlyWhenSwitchedOn) {
  const struct {
    bool gravity;
    bool kinematic;
    float expectedVelocityY;
  } cases[] = {
      {true, false, -9.81f * 25.f * kDt}, {false, false, 0.f}, {true, true, 0.f},  // kinematic bodies ignore gravity
  };
  for (const auto& c : cases) {
    GameObject& o = Object("faller", {0.f, 100.f, 0.f});
    Box(o);
    Rigidbody& body = Body(o, c.kinematic, c.gravity);
    for (int i = 0; i < 25; ++i) Physics().PhysicsStep(kDt);
    EXPECT_NEAR(body.Velocity().y, c.expectedVelocityY, 1e-3f);
    // Velocity is updated before position, so the fall is 9.81 * 0.0004 * 325 = 1.275 rather than
    // the 1.226 of the continuous formula. The tolerance is tight enough to tell them apart.
    const float fallen = c.expectedVelocityY == 0.f ? 0.f : 9.81f * kDt * kDt * 25.f * 26.f / 2.f;
    EXPECT_NEAR(o.GetTransform().Position().y, 100.f - fallen, 1e-3f);
    world.DestroyNow(o);
  }
}

TEST_F(RigidbodyTest, ResetVelocityStopsMotionAndDropsCollectedForces) {
  GameObject& o = Object("thrown");
  Box(o);
  Rigidbody& body = Body(o, false);
  body.AddForce({100.f, 0.f, 0.f});
  body.AddTorque({0.f, 5.f, 0.f});
  Physics().PhysicsStep(kDt);
  ASSERT_GT(glm::length(body.Velocity()), 0.f);
  body.AddForce({100.f, 0.f, 0.f});  // collected but not yet applied
  body.ResetVelocity();
  EXPECT_EQ(body.Velocity(), glm::vec3(0.f));
  EXPECT_EQ(body.AngularVelocity(), glm::vec3(0.f));
  const glm::vec3 before = o.GetTransform().Position();
  const glm::quat turnedBefore = o.GetTransform().Rotation();
  // A force that survived the reset would move the body in this step, which the exact comparisons
  // below would catch.
  Physics().PhysicsStep(kDt);
  EXPECT_EQ(o.GetTransform().Position(), before);
  EXPECT_EQ(o.GetTransform().Rotation(), turnedBefore);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndDerivesItsVelocity) {
  GameObject& o = Object("car");
  Box(o);
  Rigidbody& body = Body(o, true, true);
  body.AddForce({1000.f, 0.f, 0.f});  // ignored
  Physics().PhysicsStep(kDt);
  EXPECT_EQ(o.GetTransform().Position(), glm::vec3(0.f));
  // The velocity comes from the change of pose over one step: 0.5 / 0.02 = 25 along z, and 0.1 /
  // 0.02 = 5 rad/s about y.
  o.GetTransform().SetPosition({0.f, 0.f, 0.5f});
  o.GetTransform().SetRotation(glm::angleAxis(0.1f, glm::vec3(0.f, 1.f, 0.f)));
  Physics().PhysicsStep(kDt);
  EXPECT_EQ(o.GetTransform().Position(), glm::vec3(0.f, 0.f, 0.5f));
  EXPECT_NEAR(body.Velocity().z, 25.f, 1e-3f);
  EXPECT_NEAR(body.AngularVelocity().y, 5.f, 1e-3f);
}

// A dynamic body without gravity is led by code and handed to physics by switching gravity on.
TEST_F(RigidbodyTest, DynamicBodyMovedByCodeIsPlacedThereAndKeepsStill) {
  GameObject& o = Object("led");
  Box(o);
  Rigidbody& body = Body(o, false, false);
  // Each move is a jump of at least one unit, which would read as 50 per second or more if
  // velocity were derived as for a kinematic body. Here it has to stay zero, so no speed is left
  // over when gravity comes on.
  for (int i = 1; i <= 5; ++i) {
    o.GetTransform().SetPosition({0.f, 1.f, static_cast<float>(i)});
    Physics().PhysicsStep(kDt);
    EXPECT_EQ(o.GetTransform().Position(), glm::vec3(0.f, 1.f, static_cast<float>(i)));
    EXPECT_EQ(body.Velocity(), glm::vec3(0.f));
  }
  body.SetUseGravity(true);
  Physics().PhysicsStep(kDt);
  EXPECT_LT(o.GetTransform().Position().y, 1.f);
}

TEST_F(RigidbodyTest, SwitchingToDynamicStartsAtRest) {
  GameObject& o = Object("switch");
  Box(o);
  Rigidbody& body = Body(o, true);
  Physics().PhysicsStep(kDt);
  o.GetTransform().SetPosition({0.f, 0.f, 1.f});
  Physics().PhysicsStep(kDt);
  ASSERT_GT(body.Velocity().z, 0.f);
  // The derived speed was 1 / 0.02 = 50. It has to be dropped at the switch itself, or the next
  // step would carry the body on to z = 2.
  body.SetKinematic(false);
  EXPECT_EQ(body.Velocity(), glm::vec3(0.f));
  Physics().PhysicsStep(kDt);
  EXPECT_EQ(o.GetTransform().Position(), glm::vec3(0.f, 0.f, 1.f));
}

TEST_F(RigidbodyTest, DragAndSpinLimitApply) {
  GameObject& o = Object("damped");
  Box(o);
  Rigidbody& body = Body(o, false);
  body.SetDrag(2.f);
  body.SetMaxAngularVelocity(3.f);
  body.SetVelocity({10.f, 0.f, 0.f});
  body.AddTorque({0.f, 100.f, 0.f}, ForceMode::VelocityChange);
  Physics().PhysicsStep(kDt);
  // Drag divides the speed: 10 / 1.04 = 9.615, whereas multiplying by 1 - 0.04 would give 9.6.
  EXPECT_NEAR(body.Velocity().x, 10.f / (1.f + 2.f * kDt), 1e-4f);
  // The requested spin of 100 is cut to the limit of 3. The Body helper turned angular drag off,
  // so nothing lowers it further.
  EXPECT_NEAR(glm::length(body.AngularVelocity()), 3.f, 1e-4f);
}

}  // namespace
}  // namespace Engine::RigidbodyTests
