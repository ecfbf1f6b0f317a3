/*
 * Turns the object by a step scaled with frame time about a normalised axis.
 */
#include "game/camera/rotation.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace TessarinFramework::Game {

void Rotation::OnAfterFrame() {
  const float length = glm::length(axis);
  // The negated test also rejects a NaN length, and it guards the division below.
  if (!(length > 0.f)) return;
  const float degrees = speed * GetWorld().GetTime().DeltaTime();
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), axis / length);
  Engine::Transform& transform = GetTransform();
  if (space == Space::Self) {
    // Multiplying on the right turns about local axes, on the left about world axes.
    transform.SetLocalRotation(glm::normalize(transform.LocalRotation() * turn));
  } else {
    transform.SetRotation(glm::normalize(turn * transform.Rotation()));
  }
}

}  // namespace TessarinFramework::Game
