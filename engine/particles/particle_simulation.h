#pragma once
// ParticleSimulation: the engine system that steps every enabled particle system once per
// frame, in the frame-update stage, by the frame's game time (scaled). Only busy systems
// (playing, or with live particles) are on its list: a system wakes it up when it starts
// playing or emits, and leaves the list once it has nothing left to step, so idle effects
// (a car's drift smoke on a straight) cost nothing per frame.
#include <vector>

#include "engine/core/world_system.h"

namespace Engine {

class ParticleSystem;

class ParticleSimulation : public WorldSystem {
 public:
  explicit ParticleSimulation(World& world) : world_(world) {}

  // Steps every busy system by the frame's game time and drops those that fell idle.
  void Frame() override;
  // Forgets the object's systems.
  void ObjectDestroyed(GameObject& object) override;

  // Called by an enabled ParticleSystem that became busy / by one being disabled.
  void Register(ParticleSystem& system);
  void Unregister(ParticleSystem& system);
  // Systems being stepped, in the order they became busy.
  const std::vector<ParticleSystem*>& Systems() const { return systems_; }

 private:
  World& world_;
  std::vector<ParticleSystem*> systems_;
};

}  // namespace Engine
