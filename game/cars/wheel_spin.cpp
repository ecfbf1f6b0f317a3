/*
 * Adds each frame's rolled angle to one shared total and rebuilds the wheels' rotations from the
 * poses saved at creation, so rounding errors don't build up in them.
 */
#include "game/cars/wheel_spin.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/cars/speed_control.h"

namespace TessarinFramework::Game {

void WheelSpin::OnCreated() {
  rest_.clear();
  for (Engine::GameObject* wheel : wheels) rest_.push_back(wheel->GetTransform().LocalRotation());
}

void WheelSpin::OnFrame() {
  if (!speedControl || wheelRadius <= 0.f) return;
  const float distance = speedControl->Speed() * GetWorld().GetTime().DeltaTime();
  // Speed 5, radius 0.25, frame 1/60 s: 0.0833 / 0.25 = 0.333 rad, about 19.1 degrees, under the
  // cap.
  const float step = std::min(glm::degrees(distance / wheelRadius), kMaxDegreesPerFrame);
  angle_ = std::fmod(angle_ + step, 360.f);
  const glm::quat roll = glm::angleAxis(glm::radians(angle_), glm::vec3(1.f, 0.f, 0.f));
  // Wheels appended after OnCreated have no saved pose and are skipped.
  for (size_t i = 0; i < wheels.size() && i < rest_.size(); ++i)
    wheels[i]->GetTransform().SetLocalRotation(rest_[i] * roll);
}

}  // namespace TessarinFramework::Game
