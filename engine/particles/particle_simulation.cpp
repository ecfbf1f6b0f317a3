#include "engine/particles/particle_simulation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"

namespace Engine {

void ParticleSimulation::Frame() {
  const float dt = world_.GetTime().DeltaTime();
  // Stepping calls no game code, so the list cannot change underneath.
  for (ParticleSystem* system : systems_) system->Simulate(dt);
}

void ParticleSimulation::ObjectDestroyed(GameObject& object) {
  std::erase_if(systems_, [&](ParticleSystem* s) { return &s->GetGameObject() == &object; });
}

void ParticleSimulation::Register(ParticleSystem& system) {
  if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void ParticleSimulation::Unregister(ParticleSystem& system) { std::erase(systems_, &system); }

}  // namespace Engine
