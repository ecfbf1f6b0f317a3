#pragma once
// Collider: the shape of an object for the physics world. Solid colliders touch and push;
// trigger colliders (isTrigger) only report what enters and leaves them.
//
// A collider takes part while it is enabled and its object is active in the hierarchy: it
// registers with the PhysicsWorld when enabled and unregisters when disabled or destroyed.
// Its body is the nearest enabled Rigidbody on its object or an ancestor; without one it is
// static (it never moves by physics; moving its transform by code is allowed).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/shapes.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  // Trigger colliders report enter/leave and never push. = false
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) { isTrigger_ = trigger; }
  // Friction coefficient for contacts with this collider (combined by averaging). = 0.6
  float Friction() const { return friction_; }
  void SetFriction(float friction);
  // Restitution 0..1 (combined by taking the larger). = 0
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // The nearest enabled Rigidbody on this object or an ancestor, or nullptr (static).
  Rigidbody* AttachedRigidbody() const;
  // The collider's shape in world space, from the transforms as they are now.
  virtual WorldShape ComputeWorldShape() const = 0;
  // World bounds of the shape.
  Aabb WorldBounds() const { return ComputeWorldShape().Bounds(); }
  // True when the two shapes overlap now (whatever their flags).
  bool Overlaps(const Collider& other) const;
  // True while registered with the physics world (enabled and active in the hierarchy).
  bool IsRegistered() const { return physicsSlot_ >= 0; }

 protected:
  // Called by the shapes' setters: the world shape must be computed again.
  void ShapeEdited() { ++shapeVersion_; }

  // Registers with / unregisters from the physics world.
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.f;
  int physicsSlot_ = -1;       // index in the physics world's collider table, -1 when not registered
  uint32_t physicsId_ = 0;     // unique per registration; names the collider in contact pairs
  uint32_t shapeVersion_ = 0;  // raised by every edit of the shape's own values
};

}  // namespace Engine
