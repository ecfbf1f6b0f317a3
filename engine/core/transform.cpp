/*
 * Stores each transform's pose relative to its parent and works out world values on demand by
 * walking up the parent chain, with no caching here. World setters convert into the parent's space
 * and end in the local setters, which raise the version. PoseStamp records those versions along
 * the chain, so that a later walk can tell whether anything in it changed.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Engine {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 EulerFromQuat(const glm::quat& qIn) {
  const glm::quat q = glm::normalize(qIn);
  // Rotation matrix of qy * qx * qz; m[col][row].
  const glm::mat3 m = glm::mat3_cast(q);
  // For this rotation order m[2][1] is -sin(x). Rounding can push it slightly past 1, where asin
  // would give NaN, hence the clamp.
  const float sinX = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sinX);
  float y, z;
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis and cannot be
    // told apart. Roll is set to 0 and yaw carries both: pitch 90, yaw 30, roll 10 comes back as
    // about (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  auto wrap = [](float deg) {
    // fmod keeps the sign, so -370 becomes -10 and then 350.
    deg = std::fmod(deg, 360.f);
    return deg < 0.f ? deg + 360.f : deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(QuatFromEuler(d)); }

glm::mat4 Transform::LocalMatrix() const {
  // translate * rotate * scale, composed directly: the same numbers as multiplying the three
  // matrices (the products with 0 and 1 are exact), without two full 4x4 products on a path
  // taken for every world position.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  return glm::mat4(glm::vec4(r[0] * localScale_.x, 0.f), glm::vec4(r[1] * localScale_.y, 0.f),
                   glm::vec4(r[2] * localScale_.z, 0.f), glm::vec4(localPosition_, 1.f));
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  return parent_ ? parent_->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

// Goes through the inverse of the parent's world matrix, which exists only if no scale along the
// chain is zero.
void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

glm::quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const glm::quat& r) {
  // Solves parent * local = r for local; the inverse has to stand on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}

glm::vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(QuatFromEuler(d)); }

// Multiplies per axis and ignores rotation, so it is only approximate when a rotated child sits
// under an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  if (parent && parent->owner_->IsDestroyed()) {
    // Its memory goes at the end of the frame; a child under it would be left dangling.
    owner_->GetWorld().GetLog().Warning(
        "World", "'" + owner_->Name() + "' cannot be parented to the destroyed '" + parent->owner_->Name() + "'");
    return;
  }
  // The world pose and active state are read while the old parent is still linked; after the
  // switch they could not be recovered.
  const glm::vec3 position = Position();
  const glm::quat rotation = Rotation();
  const bool wasActive = owner_->IsActiveInHierarchy();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  // Needed even when no setter follows: with unchanged local values, a new parent still gives a
  // new world pose.
  ++version_;
  if (parent_) parent_->children_.push_back(this);
  // Only position and rotation are restored. The local scale is kept, so the world scale can
  // change with the parent.
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
  }
  owner_->OnHierarchyChanged(wasActive);
}

void PoseStamp::Take(const Transform& transform) {
  links_.clear();
  for (const Transform* t = &transform; t; t = t->Parent()) links_.push_back({t, t->Version()});
}

bool PoseStamp::Holds(const Transform& transform) const {
  const Transform* t = &transform;
  for (const Link& link : links_) {
    // If the chain has become shorter, t is null here and the pointer test fails before t is read.
    // Stored pointers are only compared, never followed.
    if (link.transform != t || link.version != t->Version()) return false;
    t = t->Parent();
  }
  // A t that is not null means an ancestor was added above the recorded chain.
  return !links_.empty() && t == nullptr;
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : children_)
    if (child->owner_->Name() == name) return child;
  return nullptr;
}

size_t Transform::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // Starts at this transform itself, so a transform counts as its own child.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace Engine
