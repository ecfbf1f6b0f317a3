#pragma once
// BoxCollider: a box aligned with its object's axes.
#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace Engine {

class BoxCollider : public Collider {
 public:
  // Centre of the box in the object's local space. = (0, 0, 0)
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeEdited();
  }
  // Full edge lengths in the object's local space (scaled by the transform). = (1, 1, 1)
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

  // The box in world space (centre and size scaled, turned and moved by the transform).
  WorldShape ComputeWorldShape() const override;

 private:
  glm::vec3 center_{0.f};
  glm::vec3 size_{1.f};
};

}  // namespace Engine
