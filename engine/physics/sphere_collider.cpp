/*
 * Places the sphere in world space from its local centre and radius.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace Engine {

void SphereCollider::SetRadius(float radius) {
  radius_ = std::abs(radius);
  ShapeEdited();
}

WorldShape SphereCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  const glm::vec3 scale = glm::abs(t.LossyScale());
  // Absolute scale keeps a mirrored object's radius positive: scale (1, -3, 2) and radius 0.5 give
  // 1.5.
  return WorldShape::MakeSphere({t.TransformPoint(center_), radius_ * std::max({scale.x, scale.y, scale.z})});
}

}  // namespace Engine
