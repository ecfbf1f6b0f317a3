/*
 * Defines the particle presets as constants and makes coloured copies of them. The presets are
 * never altered: tinting copies the whole record, and the confetti function then adds its bursts
 * to that copy. Fields a preset leaves out keep the defaults of ParticleSettings.
 */
#include "game/scenes/level_particle_presets.h"

namespace TessarinFramework::Game::Scenes {

// World space leaves the puffs where they were emitted while the car drives on; they grow to three
// times their size as they fade out.
const Engine::ParticleSettings kDriftSmokePreset{
    .playOnEnable = false,
    .emissionRate = 30.f,
    .bursts = {},
    .lifetimeMin = 0.4f,
    .lifetimeMax = 0.8f,
    .speedMin = 1.f,
    .speedMax = 2.5f,
    .sizeMin = 0.4f,
    .sizeMax = 0.7f,
    .endSizeFactor = 3.f,
    .endColorFactor = {1.f, 1.f, 1.f, 0.f},
    .spreadAngle = 35.f,
    .shapeRadius = 0.7f,
    .space = Engine::SimulationSpace::World,
};

const Engine::ParticleSettings kRageGlowPreset{
    .playOnEnable = false,
    .emissionRate = 40.f,
    .bursts = {},
    .lifetimeMin = 0.3f,
    .lifetimeMax = 0.5f,
    .speedMin = 1.5f,
    .speedMax = 3.f,
    .sizeMin = 0.25f,
    .sizeMax = 0.4f,
    .endSizeFactor = 0.2f,
    .endColorFactor = {1.f, 1.f, 1.f, 0.f},
    .spreadAngle = 60.f,
    .shapeRadius = 0.8f,
};

// With a zero rate and no bursts this emits nothing by itself; ConfettiParticles supplies the
// bursts.
const Engine::ParticleSettings kConfettiPreset{
    .duration = 3.f,
    .looping = false,
    .playOnEnable = true,
    .emissionRate = 0.f,
    .bursts = {},
    .lifetimeMin = 1.6f,
    .lifetimeMax = 2.6f,
    .speedMin = 9.f,
    .speedMax = 15.f,
    .sizeMin = 0.22f,
    .sizeMax = 0.38f,
    .endColorFactor = {1.f, 1.f, 1.f, 0.f},
    .gravity = {0.f, -9.81f, 0.f},
    .spreadAngle = 22.f,
    .space = Engine::SimulationSpace::World,
};

Engine::ParticleSettings TintedPreset(const Engine::ParticleSettings& preset, const glm::vec4& color) {
  Engine::ParticleSettings settings = preset;
  settings.color = color;
  return settings;
}

Engine::ParticleSettings ConfettiParticles(const glm::vec4& color, int32_t pieces) {
  Engine::ParticleSettings settings = TintedPreset(kConfettiPreset, color);
  // Integer division rounds the second burst down: 25 pieces are followed by 12, and a single
  // piece by none.
  settings.bursts = {{0.f, pieces}, {kConfettiSecondBurstTime, pieces / 2}};
  return settings;
}

}  // namespace TessarinFramework::Game::Scenes
