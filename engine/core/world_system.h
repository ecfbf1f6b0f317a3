#pragma once
// WorldSystem: the base of an engine service with its own share of the World's frame.
// Apart from world.h so that a system's header does not bring in the whole object model.
#include "engine/core/core_fwd.h"

namespace Engine {

// An engine service with its own share of the frame (physics, cameras, tweens, renderer).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
  virtual void Frame() {}
  virtual void AfterFrame() {}
  virtual void Render() {}
  virtual void ImmediateGui() {}
  // An object is about to be destroyed (drop references to it).
  virtual void ObjectDestroyed(GameObject& /*object*/) {}
};

}  // namespace Engine
