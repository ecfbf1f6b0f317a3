/*
 * Stores a body's motion settings and gathers requests to change its motion; nothing here
 * integrates. The setters and AddForce only write fields, which PhysicsWorld, a friend, uses in
 * its step. Changes that should move a dynamic body also call WakeUp, because a sleeping body is
 * skipped by the integration. Enabling and disabling the component add it to and remove it from
 * that world.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace Engine {

void Rigidbody::SetMass(float mass) { mass_ = std::max(mass, 1e-4f); }

void Rigidbody::SetUseGravity(bool useGravity) {
  // Setting the value it already has must not wake the body, so code may call this every frame
  // without keeping it from sleeping.
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  WakeUp();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  // Motion from the old mode is dropped in both directions: a velocity derived from the transform
  // is not carried into the simulation, nor are forces collected before the switch.
  velocity_ = angularVelocity_ = glm::vec3(0.f);
  force_ = acceleration_ = impulse_ = velocityChange_ = glm::vec3(0.f);
  torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = glm::vec3(0.f);
  hasPose_ = false;
  WakeUp();
}

void Rigidbody::SetDrag(float drag) { drag_ = std::max(0.f, drag); }
void Rigidbody::SetAngularDrag(float angularDrag) { angularDrag_ = std::max(0.f, angularDrag); }
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = std::max(0.f, radiansPerSecond); }

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (isKinematic_) return;
  velocity_ = velocity;
  WakeUp();
}

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
  if (isKinematic_) return;
  angularVelocity_ = radiansPerSecond;
  WakeUp();
}

glm::vec3 Rigidbody::PointVelocity(const glm::vec3& worldPoint) const {
  // A spin of (0, 0, 2) adds (0, 6, 0) at a point 3 units along x from the centre of mass.
  return velocity_ + glm::cross(angularVelocity_, worldPoint - WorldCenterOfMass());
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      break;
  }
  WakeUp();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      angularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      angularImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      angularVelocityChange_ += torque;
      break;
  }
  WakeUp();
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  AddForce(force, mode);
  // The lever arm starts at the centre of mass, not the object's origin: (0, 10, 0) applied 2
  // units along x from it gives a torque of (0, 0, 20).
  AddTorque(glm::cross(worldPoint - WorldCenterOfMass(), force), mode);
}

void Rigidbody::ResetVelocity() {
  velocity_ = angularVelocity_ = glm::vec3(0.f);
  force_ = acceleration_ = impulse_ = velocityChange_ = glm::vec3(0.f);
  torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = glm::vec3(0.f);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
  const Transform& t = GetTransform();
  // Scale is left out because the stored offset already includes it.
  return t.Position() + t.Rotation() * centerOfMassLocal_;
}

void Rigidbody::WakeUp() {
  sleeping_ = false;
  // Without this reset the body could go back to sleep on the still time it had gathered before.
  stillTime_ = 0.f;
}

void Rigidbody::OnEnabled() { GetWorld().System<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisabled() {
  if (auto* physics = GetWorld().FindSystem<PhysicsWorld>()) physics->Unregister(*this);
}

}  // namespace Engine
