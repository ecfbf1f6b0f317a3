#pragma once
// CameraPose: where a camera is, where it looks and how wide it sees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

struct CameraPose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};  // +Z forward, +Y up
  float fieldOfView = 60.f;                // vertical, degrees

  // The pose a fraction t (0..1) of the way from a to b (position and field of view
  // linearly, rotation along the shorter arc).
  static CameraPose Mix(const CameraPose& a, const CameraPose& b, float t) {
    return {a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
  }
};

}  // namespace Engine
