#pragma once
// SceneObjectPool: an ObjectPool of scene objects that deactivates them while they wait
// and activates them again when they are handed out, so an object from GetObject is
// always active and an idle one always inactive.
//
// The pool holds weak references: an idle object destroyed meanwhile (its scene was
// unloaded, say) is dropped when it would have been handed out, and never touched. Idle
// objects stay where they are in the hierarchy; the pool neither moves them back under
// Parent nor resets them.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "framework/core/generic_patterns/object_pool/object_pool.h"

namespace Engine {
class World;
}

namespace TessarinFramework::Core::AccuratePatterns::ObjectPool {

class SceneObjectPool : public GenericPatterns::ObjectPool::ObjectPool<Engine::Weak<Engine::GameObject>> {
  using Base = GenericPatterns::ObjectPool::ObjectPool<Engine::Weak<Engine::GameObject>>;

 public:
  // The name of every object the pool creates.
  static constexpr const char* kCreatedName = "PooledObject";

  // A pool that creates its objects at the root of the active scene.
  explicit SceneObjectPool(Engine::World& world);
  // A pool that creates its objects under parent (nullptr: as above).
  SceneObjectPool(Engine::World& world, Engine::Transform* parent);

  // The transform new objects are created under, or nullptr (also once it is destroyed).
  Engine::Transform* Parent() const;
  void SetParent(Engine::Transform* parent);

 protected:
  // A new active object named kCreatedName, under Parent (world position kept) in
  // Parent's scene, or at the root of the active scene without one.
  Engine::Weak<Engine::GameObject> Create() override;
  // The top idle object, activated; destroyed ones are skipped and dropped.
  Engine::Weak<Engine::GameObject> Pop() override;
  // Deactivates the object, then puts it on top of the idle stack.
  void Push(Engine::Weak<Engine::GameObject> object) override;

 private:
  Engine::World& world_;
  Engine::Weak<Engine::GameObject> parent_;
};

}  // namespace TessarinFramework::Core::AccuratePatterns::ObjectPool
