/*
 * Turns a failing car's pose and speed into a throw, and switches its rigid body between physics
 * and path driving. SetUsePhysics(true) has to come before AddVelocity, since a kinematic body
 * does not respond to forces. ResetControl ends the flight.
 */
#include "game/cars/physics_control.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/content/cars_settings.h"

namespace TessarinFramework::Game {

Departure ComputeDeparture(const DepartureInput& in, const Settings::Game::CarData& car,
                           const Settings::Game::CarsSettings& settings) {
  glm::vec3 forceBase = in.forward;
  glm::vec3 torqueBase = in.right;
  if (in.driftAngle > 0.f) {
    forceBase = -in.modelRight;
    torqueBase = in.modelForward;
  } else if (in.driftAngle < 0.f) {
    forceBase = in.modelRight;
    torqueBase = -in.modelForward;
  }
  Departure out;
  // With unturned axes, a drift angle of 10 gives (-1, 0, 0) + (0, 0, 1), a diagonal push; angle 0
  // gives (0, 0, 2), straight ahead. Speed scales force and torque alike, so a standing car gets
  // neither.
  out.force = (forceBase + in.modelForward) * settings.GlobalDepartureForce() * in.speed * car.DepartureForce();
  out.torque = (torqueBase + in.modelForward +
                in.modelUp * settings.GlobalDepartureAxisYRotation() * car.DepartureAxisYRotation()) *
               settings.GlobalDepartureRotation() * in.speed * car.DepartureRotation();
  return out;
}

void PhysicsControl::OnBeforeFirstUpdate() { rigidbody_ = GetGameObject().GetComponent<Engine::Rigidbody>(); }

Engine::Rigidbody* PhysicsControl::Body() {
  // A car can fail in the frame its components start, before this component's own first
  // update has run; the body is then looked up on demand.
  if (!rigidbody_) rigidbody_ = GetGameObject().GetComponent<Engine::Rigidbody>();
  return rigidbody_;
}

// Does no lookup, so it stays null until the first update or an earlier call that went through
// Body.
Engine::Rigidbody* PhysicsControl::GetRigidbody() const { return rigidbody_; }

bool PhysicsControl::UsePhysics() const {
  // Being const, this cannot store what it finds as Body does, so it repeats the lookup until the
  // pointer is set.
  Engine::Rigidbody* body = rigidbody_ ? rigidbody_ : GetGameObject().GetComponent<Engine::Rigidbody>();
  return body && body->UseGravity();
}

void PhysicsControl::SetUsePhysics(bool usePhysics) {
  Engine::Rigidbody* body = Body();
  // A car without a body is left as it is, with no error.
  if (!body) return;
  // Dynamic first: a body made dynamic starts at rest, ready for the departure force.
  body->SetKinematic(!usePhysics);
  body->SetUseGravity(usePhysics);
}

void PhysicsControl::AddVelocity(const glm::vec3& velocity, const glm::vec3& torque) {
  Engine::Rigidbody* body = Body();
  if (!body) return;
  body->AddForce(velocity, Engine::ForceMode::Force);
  body->AddTorque(torque, Engine::ForceMode::Force);
}

void PhysicsControl::ResetControl() {
  Engine::Rigidbody* body = Body();
  if (!body) return;
  body->SetUseGravity(false);
  body->SetKinematic(true);
  body->ResetVelocity();
}

}  // namespace TessarinFramework::Game
