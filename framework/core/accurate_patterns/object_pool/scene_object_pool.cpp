/*
 * Wraps the base pool's creation, pop and push steps so that scene objects change their active
 * state on the way in and out. Every step works through weak handles, so both idle objects and the
 * parent may be destroyed between calls. The parent is looked up afresh on each creation.
 */
#include "framework/core/accurate_patterns/object_pool/scene_object_pool.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace TessarinFramework::Core::AccuratePatterns::ObjectPool {

using Engine::GameObject;
using Engine::Weak;

SceneObjectPool::SceneObjectPool(Engine::World& world) : SceneObjectPool(world, nullptr) {}

SceneObjectPool::SceneObjectPool(Engine::World& world, Engine::Transform* parent) : Base(nullptr), world_(world) {
  SetParent(parent);
}

Engine::Transform* SceneObjectPool::Parent() const {
  // The handle tracks the parent's game object rather than its transform, so a destroyed parent
  // reads as null here and Create falls back to the world.
  GameObject* owner = parent_.Get();
  return owner ? &owner->GetTransform() : nullptr;
}

void SceneObjectPool::SetParent(Engine::Transform* parent) {
  parent_ = parent ? Weak<GameObject>(&parent->GetGameObject()) : Weak<GameObject>();
}

Weak<GameObject> SceneObjectPool::Create() {
  Engine::Transform* parent = Parent();
  if (!parent) return Weak<GameObject>(&world_.CreateObject(kCreatedName));
  // Made at the root of the parent's scene first, then attached keeping its world pose.
  GameObject& object = parent->GetGameObject().GetScene().CreateObject(kCreatedName);
  object.GetTransform().SetParent(parent, /*worldPositionStays=*/true);
  return Weak<GameObject>(&object);
}

Weak<GameObject> SceneObjectPool::Pop() {
  for (;;) {
    Weak<GameObject> object = Base::Pop();
    if (object) {
      object->SetActive(true);
      return object;
    }
    // Checked only after a dead handle was taken: with three idle and the top two destroyed, the
    // third pass returns the live one; if all are dead, the result is an empty handle.
    if (SizeCount() == 0) return {};
  }
}

void SceneObjectPool::Push(Weak<GameObject> object) {
  // Must precede the move below, which gives the handle away.
  object->SetActive(false);
  Base::Push(std::move(object));
}

}  // namespace TessarinFramework::Core::AccuratePatterns::ObjectPool
