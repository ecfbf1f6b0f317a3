#pragma once
// SphereCollider: a sphere around a point of its object.
#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace Engine {

class SphereCollider : public Collider {
 public:
  // Centre in the object's local space. = (0, 0, 0)
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeEdited();
  }
  // Radius in local units, scaled by the largest axis of the transform's scale. = 0.5
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  // The sphere in world space (radius scaled by the largest axis of the scale).
  WorldShape ComputeWorldShape() const override;

 private:
  glm::vec3 center_{0.f};
  float radius_ = 0.5f;
};

}  // namespace Engine
