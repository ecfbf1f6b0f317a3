#pragma once
// WheelSpin: turns a car model's wheels as fast as the car drives (a wheel of radius r turns
// by distance / r), so a car at speed reads as rolling. Drawing only: it reads the car's
// speed and writes nothing but the wheels' local rotations, so a race runs the same with it.
//
// A wheel turns at most kMaxDegreesPerFrame in one frame: beyond that the spokes would seem to
// stand or run backwards (each frame shows them a sixth of a turn or more apart).
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/component.h"

namespace Engine {
class GameObject;
}

namespace TessarinFramework::Game {

class SpeedControl;

class WheelSpin : public Engine::Component {
 public:
  static constexpr float kMaxDegreesPerFrame = 24.f;

  SpeedControl* speedControl = nullptr;     // the car's speed (nothing turns without it)
  std::vector<Engine::GameObject*> wheels;  // children of the car's model, turned about their x axis
  float wheelRadius = 0.25f;                // = 0.25

  // The angle the wheels have turned through so far, in degrees within [0, 360).
  float Angle() const { return angle_; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  std::vector<glm::quat> rest_;  // each wheel's rotation as the model placed it
  float angle_ = 0.f;
};

}  // namespace TessarinFramework::Game
