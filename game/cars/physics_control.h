#pragma once
// PhysicsControl: hands a failed car to the physics world and takes it back.
//
// On the track a car is placed by its speed control every frame and physics plays no part;
// the switch is the rigid body's gravity flag. Fail turns gravity on and throws the car with a
// force and a torque (AddVelocity); the reset turns it off and stops the body. Along with the
// gravity flag the body is made dynamic while physics acts and kinematic while it does not:
// a kinematic body still meets the trigger volumes and still stops a flying car, but the
// physics world neither integrates it nor pairs it with the other cars on the track, which
// keeps a field of cars cheap.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Engine {
class Rigidbody;
}

namespace TessarinFramework::Game::Settings::Game {
struct CarData;
struct CarsSettings;
}  // namespace TessarinFramework::Game::Settings::Game

namespace TessarinFramework::Game {

// The axes, drift angle and speed of a failing car, taken at the moment it fails.
struct DepartureInput {
  glm::vec3 forward{0.f, 0.f, 1.f};       // F: the car root's world forward
  glm::vec3 right{1.f, 0.f, 0.f};         // R: the car root's world right
  glm::vec3 modelForward{0.f, 0.f, 1.f};  // MF: the visual model's world forward (drift yaw, tilt)
  glm::vec3 modelRight{1.f, 0.f, 0.f};    // MR
  glm::vec3 modelUp{0.f, 1.f, 0.f};       // MU
  float driftAngle = 0.f;                 // the drift control's angle
  float speed = 0.f;                      // the speed control's speed
};

// The force and the torque that throw a failing car off the track.
struct Departure {
  glm::vec3 force{0.f};
  glm::vec3 torque{0.f};
};

// Force = (A + MF) x globalForce x v x departureForce and Torque = (B + MF + MU x globalAxisY x
// departureAxisYRotation) x globalRotation x v x departureRotation, with the bases A, B chosen
// by the drift angle's sign: a > 0: -MR, MF; a < 0: MR, -MF; a = 0: F, R.
Departure ComputeDeparture(const DepartureInput& input, const Settings::Game::CarData& car,
                           const Settings::Game::CarsSettings& settings);

class PhysicsControl : public Engine::Component {
 public:
  // Whether physics acts on the car: the rigid body's gravity flag (false without a body);
  // setting it also makes the body dynamic (true) or kinematic (false).
  bool UsePhysics() const;
  void SetUsePhysics(bool usePhysics);
  // Applies velocity as a force and then torque as a torque, both over one physics step
  // (continuous-force mode: divided by the body's mass, neither an impulse nor a set velocity).
  void AddVelocity(const glm::vec3& velocity, const glm::vec3& torque);
  // Gravity off (the body kinematic again); velocity and spin zero.
  void ResetControl();

  // The car's rigid body (nullptr before the first frame update or without one).
  Engine::Rigidbody* GetRigidbody() const;

 protected:
  void OnBeforeFirstUpdate() override;

 private:
  Engine::Rigidbody* Body();
  // The body lives on this component's own object, so its lifetime is nested in ours.
  Engine::Rigidbody* rigidbody_ = nullptr;
};

}  // namespace TessarinFramework::Game
