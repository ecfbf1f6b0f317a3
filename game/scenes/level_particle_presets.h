#pragma once
// The particle effects of a level, as data: each preset is a whole ParticleSettings record
// (written out in level_particle_presets.cpp); the level file only chooses colours, places
// and burst sizes.
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/particles/particle_settings.h"

namespace TessarinFramework::Game::Scenes {

// Smoke blowing out behind a drifting car; one emitter covers both rear wheels.
extern const Engine::ParticleSettings kDriftSmokePreset;
// A glow rising around a car in rage mode.
extern const Engine::ParticleSettings kRageGlowPreset;
// Confetti shot up from an edge of the road when the player finishes.
extern const Engine::ParticleSettings kConfettiPreset;
// Seconds after the first confetti burst at which the second, half as large, follows.
inline constexpr float kConfettiSecondBurstTime = 0.6f;

// A preset in the given colour.
Engine::ParticleSettings TintedPreset(const Engine::ParticleSettings& preset, const glm::vec4& color);
// The confetti preset in a colour, bursting `pieces` and then half as many.
Engine::ParticleSettings ConfettiParticles(const glm::vec4& color, int32_t pieces);

}  // namespace TessarinFramework::Game::Scenes
