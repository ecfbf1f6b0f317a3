#pragma once
// ParticleSimulation: the engine system that steps every enabled particle system once per
// frame, in the frame-update stage, by the frame's game time (scaled).
#include <vector>

#include "engine/core/world.h"

namespace Engine {

class ParticleSystem;

class ParticleSimulation : public WorldSystem {
 public:
  explicit ParticleSimulation(World& world) : world_(world) {}

  // Steps every registered system by the frame's game time.
  void Frame() override;
  // Forgets the object's systems.
  void ObjectDestroyed(GameObject& object) override;

  // Called by ParticleSystem when it is enabled / disabled.
  void Register(ParticleSystem& system);
  void Unregister(ParticleSystem& system);
  // Systems being stepped, in the order they were enabled.
  const std::vector<ParticleSystem*>& Systems() const { return systems_; }

 private:
  World& world_;
  std::vector<ParticleSystem*> systems_;
};

}  // namespace Engine
