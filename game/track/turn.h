#pragma once
// Turn: marks a turn of the track on a trigger volume tagged "Drift". It says how fast a car
// may pass (PassageSpeed, the remote value FailTurnSpeed for every turn), whether that limit
// applies at all, and the drift angle cars take in it (its sign is the turn's direction).
#include "engine/core/component.h"
#include "game/services/ab_test_service.h"

namespace TessarinFramework::Game::Track {

class Turn : public Engine::Component {
 public:
  // Authored values (set by the level builder before the scene goes live).
  float tiltSpeed = 10.f;             // = 10; kept with the turn, read by nothing else
  bool isIgnorePassageSpeed = false;  // = false; true: the turn never fails a car
  float driftAngle = 20.f;            // = 20 degrees; sign = direction of the turn

  // Injected: the passage speed becomes the remote FailTurnSpeed, replacing any authored value.
  void Constructor(Services::ABTestService& abTestService);

  // Authored tilt speed of the turn.
  float TiltSpeed() const { return tiltSpeed; }
  // True when the turn never fails a car.
  bool IsIgnorePassageSpeed() const { return isIgnorePassageSpeed; }
  // Drift angle in degrees.
  float DriftAngle() const { return driftAngle; }
  // A car in this turn fails when its speed is not below this (0 until injected).
  float PassageSpeed() const { return passageSpeed_; }
  void SetPassageSpeed(float speed) { passageSpeed_ = speed; }

 private:
  float passageSpeed_ = 0.f;
};

}  // namespace TessarinFramework::Game::Track
