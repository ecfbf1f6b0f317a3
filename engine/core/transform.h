#pragma once
// Transform: position, rotation and scale of a GameObject, relative to its parent.
//
// Children are ordered; a child's lifetime is nested in its parent's (destroying the
// parent destroys the children), so parent and child links are plain pointers.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& GetGameObject() const { return *owner_; }

  // Local values, relative to the parent.
  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    ++version_;
  }
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& r) {
    localRotation_ = r;
    ++version_;
  }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ++version_;
  }
  // Local rotation as Euler angles in degrees (X pitch, Y yaw, Z roll; applied Z, X, Y).
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World-space values.
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& r);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 LossyScale() const;

  // Unit axes of the object in world space (+Z forward, +Y up, +X right).
  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorldMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  // Re-parents (nullptr = root). With worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return children_.size(); }
  Transform& GetChild(size_t index) const { return *children_.at(index); }
  const std::vector<Transform*>& Children() const { return children_; }
  // The direct child with that name, or nullptr.
  Transform* Find(std::string_view name) const;
  // Index among the parent's children.
  size_t SiblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;

  // Changes whenever a local value or the parent is set (even to what it was), so that a
  // cache of something derived from the pose can tell, with a comparison per ancestor, that
  // nothing moved. Only equality means anything.
  uint64_t Version() const { return version_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  uint64_t version_ = 0;
};

// The versions of a transform and of each of its ancestors, taken at one moment: a cache of
// something derived from the world pose (a world-space path, a collider's world shape) keeps
// one and asks whether it still holds, one comparison per ancestor. Re-parenting and every
// setter break it; an empty stamp never holds.
class PoseStamp {
 public:
  void Take(const Transform& transform);
  bool Holds(const Transform& transform) const;
  void Clear() { links_.clear(); }

 private:
  struct Link {
    const Transform* transform;
    uint64_t version;
  };
  std::vector<Link> links_;
};

// Euler helpers in degrees, same convention as Transform (Z, then X, then Y).
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace Engine
