/*
 * Builds a world-space box from the local centre and size and the object's transform.
 */
#include "engine/physics/box_collider.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"

namespace Engine {

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = glm::abs(size);
  ShapeEdited();
}

WorldShape BoxCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  OrientedBox box;
  box.center = t.TransformPoint(center_);
  box.axes = glm::mat3_cast(glm::normalize(t.Rotation()));
  // The absolute value keeps extents positive under mirroring: size 2 at scale -3 gives 3.
  box.halfExtents = 0.5f * size_ * glm::abs(t.LossyScale());
  return WorldShape::MakeBox(box);
}

}  // namespace Engine
