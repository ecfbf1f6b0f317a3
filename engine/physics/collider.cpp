/*
 * Ties a collider's lifetime to the physics world, which it joins when enabled and leaves when
 * disabled, and finds the body it belongs to.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

void Collider::SetFriction(float friction) { friction_ = std::max(0.f, friction); }
void Collider::SetBounciness(float bounciness) { bounciness_ = std::clamp(bounciness, 0.f, 1.f); }

// The walk starts at the collider's own object; inactive or disabled bodies are passed over and
// the search goes on upwards.
Rigidbody* Collider::AttachedRigidbody() const {
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    for (Rigidbody* body : t->GetGameObject().GetComponents<Rigidbody>())
      if (body->IsActiveAndEnabled()) return body;
  return nullptr;
}

bool Collider::Overlaps(const Collider& other) const {
  return ShapesOverlap(ComputeWorldShape(), other.ComputeWorldShape());
}

void Collider::OnEnabled() { GetWorld().System<PhysicsWorld>().Register(*this); }

void Collider::OnDisabled() {
  // Without a physics world there is nothing to leave.
  if (auto* physics = GetWorld().FindSystem<PhysicsWorld>()) physics->Unregister(*this);
}

}  // namespace Engine
