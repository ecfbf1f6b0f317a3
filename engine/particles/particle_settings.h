#pragma once
// ParticleSettings: how a particle system emits and how its particles live. The defaults are
// those of a newly made system.
#include <glm/glm.hpp>
#include <vector>

namespace Engine {

// Where live particles are kept: relative to the system's object (they move with it) or in
// the world (they stay where they were emitted, leaving a trail behind a moving object).
enum class SimulationSpace { Local, World };

// Extra particles emitted at a moment of the emission cycle.
struct ParticleBurst {
  float time = 0.f;  // seconds from the start of the cycle
  int count = 10;
};

struct ParticleSettings {
  float duration = 5.f;                        // seconds of one emission cycle
  bool looping = true;                         // start the cycle again at its end (else stop emitting)
  bool playOnEnable = true;                    // Play() whenever the component is enabled
  float emissionRate = 10.f;                   // particles per second while emitting
  std::vector<ParticleBurst> bursts;           // = none
  int maxParticles = 1000;                     // emission pauses while this many are alive
  float lifetimeMin = 1.f, lifetimeMax = 1.f;  // seconds, chosen per particle
  float speedMin = 5.f, speedMax = 5.f;        // start speed, units/s, along the emission direction
  float sizeMin = 1.f, sizeMax = 1.f;          // start size, world units
  glm::vec4 color{1.f};                        // start colour, RGBA 0..1
  float endSizeFactor = 1.f;                   // size multiplier reached at the end of life (linear)
  glm::vec4 endColorFactor{1.f};               // colour multiplier reached at the end of life (linear)
  glm::vec3 gravity{0.f};                      // acceleration in world axes, units/s^2
  float spreadAngle = 25.f;                    // half-angle in degrees of the cone around the object's +Z
  float shapeRadius = 0.f;                     // particles start anywhere inside this sphere
  SimulationSpace space = SimulationSpace::Local;
};

}  // namespace Engine
