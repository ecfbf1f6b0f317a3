#pragma once
// Rotation: spins its object at a constant rate about an axis, every frame after all frame
// updates, by speed x (game seconds since the last frame) degrees.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace TessarinFramework::Game {

// Whether an axis is taken in world axes or in the object's own (local) axes.
enum class Space { World = 0, Self = 1 };

class Rotation : public Engine::Component {
 public:
  float speed = 1.f;              // = 1 degree per second
  glm::vec3 axis{0.f, 1.f, 0.f};  // = world up; a zero axis turns nothing
  Space space = Space::Self;      // = Self

 protected:
  void OnAfterFrame() override;
};

}  // namespace TessarinFramework::Game
