#pragma once
// Rigidbody: makes its object (and the colliders on it and its children) a body of the
// physics world.
//
// Two kinds of motion:
//   - kinematic (isKinematic): the body follows its transform, set by code; its velocity is
//     derived from how far the transform moved between two physics steps; forces are ignored.
//   - dynamic: the physics world integrates velocity, gravity (when useGravity), forces and
//     torques and writes the pose into the transform, and resolves contacts with static and
//     kinematic solids and with the ground. Code may still move a dynamic body's transform:
//     the body is then placed there at the next step and keeps its velocity. A dynamic body
//     with gravity off and no velocity therefore stays wherever code puts it, which is how a
//     body can be led by code and handed to physics just by switching gravity on.
//
// Units: world units (metres-ish), seconds, kilograms. Angular velocity is in radians per
// second about world axes; torque in force x distance.
//
// Forces and torques are collected and applied at the next physics step, in every mode; the
// collected amounts are dropped by ResetVelocity and ignored by kinematic bodies.
// Contacts between two dynamic bodies are reported (collision notifications) but not resolved.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

namespace Engine {

class PhysicsWorld;

// How an amount given to AddForce/AddTorque changes the motion.
enum class ForceMode {
  Force,           // a force over one physics step: dv = F / mass * step
  Acceleration,    // an acceleration over one step, mass ignored: dv = a * step
  Impulse,         // an instant impulse: dv = J / mass
  VelocityChange,  // an instant change of velocity, mass ignored: dv = v
};

class Rigidbody : public Component {
 public:
  // Mass in kilograms (at least 1e-4). = 1
  float Mass() const { return mass_; }
  void SetMass(float mass);
  // Whether the world's gravity acts on the body (dynamic bodies only). = true
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Whether the body follows its transform instead of being simulated. = false
  bool IsKinematic() const { return isKinematic_; }
  // Switching to dynamic starts the body at rest.
  void SetKinematic(bool kinematic);
  // Linear damping per second: v *= 1 / (1 + drag * dt). = 0
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  // Angular damping per second, same form. = 0.05
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  // Upper bound of the spin in radians per second. = 7
  float MaxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);

  // Velocity in world units per second (kinematic: derived from the last step's motion).
  glm::vec3 Velocity() const { return velocity_; }
  // Sets the velocity of a dynamic body (ignored for kinematic ones).
  void SetVelocity(const glm::vec3& velocity);
  // Spin in radians per second about world axes (kinematic: derived, like Velocity).
  glm::vec3 AngularVelocity() const { return angularVelocity_; }
  // Sets the spin of a dynamic body (ignored for kinematic ones).
  void SetAngularVelocity(const glm::vec3& radiansPerSecond);
  // Velocity of the body's material at a world point (includes the spin).
  glm::vec3 PointVelocity(const glm::vec3& worldPoint) const;

  // Collects a force acting through the centre of mass.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Collects a torque about the centre of mass (world axes).
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // Collects a force acting at a world point: a force plus the torque it exerts.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Velocity and spin become zero; collected forces and torques are dropped.
  void ResetVelocity();

  // Centre of mass in world space (volume centroid of the solid colliders, else the origin).
  glm::vec3 WorldCenterOfMass() const;
  // A dynamic body that lay still in contact for half a second sleeps (is not integrated) until
  // a force, a velocity, a gravity or kinematic switch, code moving it or the loss of a solid
  // collider wakes it. A kinematic body running into a sleeping one does not wake it.
  bool IsSleeping() const { return sleeping_; }
  // Wakes a sleeping body.
  void WakeUp();
  // True while registered with the physics world (enabled and active in the hierarchy).
  bool IsRegistered() const { return physicsSlot_ >= 0; }

 protected:
  // Registers with / unregisters from the physics world.
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;

  float mass_ = 1.f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.f;
  glm::vec3 velocity_{0.f};
  glm::vec3 angularVelocity_{0.f};

  // Collected for the next step, by mode.
  glm::vec3 force_{0.f}, acceleration_{0.f}, impulse_{0.f}, velocityChange_{0.f};
  glm::vec3 torque_{0.f}, angularAcceleration_{0.f}, angularImpulse_{0.f}, angularVelocityChange_{0.f};

  // Kept by the physics world.
  int physicsSlot_ = -1;
  bool hasPose_ = false;  // lastPosition_/lastRotation_ hold the pose of the last step
  glm::vec3 lastPosition_{0.f};
  glm::quat lastRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 centerOfMassLocal_{0.f};  // offset from the origin along the body's axes (scale included)
  glm::vec3 approachVelocity_{0.f};   // velocity of the last step before contacts acted
  glm::vec3 approachAngularVelocity_{0.f};
  bool sleeping_ = false;
  float stillTime_ = 0.f;
};

}  // namespace Engine
