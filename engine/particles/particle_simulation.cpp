/*
 * Steps the listed particle systems by the world's delta time and drops those with nothing left to
 * do. Each system's inSimulation_ flag mirrors its place in the list, so every change to the list
 * sets the flag too.
 */
#include "engine/particles/particle_simulation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"

namespace Engine {

void ParticleSimulation::Frame() {
  const float dt = world_.GetTime().DeltaTime();
  // Stepping calls no game code, so the list cannot change underneath.
  std::erase_if(systems_, [dt](ParticleSystem* system) {
    system->Simulate(dt);
    if (system->IsAlive()) return false;
    system->inSimulation_ = false;
    return true;
  });
}

void ParticleSimulation::ObjectDestroyed(GameObject& object) {
  std::erase_if(systems_, [&](ParticleSystem* s) {
    if (&s->GetGameObject() != &object) return false;
    s->inSimulation_ = false;
    return true;
  });
}

void ParticleSimulation::Register(ParticleSystem& system) {
  // Wake() may call this repeatedly while a system is busy; a second entry would step it twice a
  // frame.
  if (system.inSimulation_) return;
  system.inSimulation_ = true;
  systems_.push_back(&system);
}

void ParticleSimulation::Unregister(ParticleSystem& system) {
  if (!system.inSimulation_) return;
  system.inSimulation_ = false;
  std::erase(systems_, &system);
}

}  // namespace Engine
