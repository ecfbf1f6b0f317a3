#pragma once
// Particles as camera-facing quads, for one camera (headless; the GL back-end draws the
// batches in the camera's transparent pass, after the meshes).
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/render_environment.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_batches.h"

namespace Engine {

class ParticleSystem;

// Appends one quad per live particle of the view: centred on the particle, size x size,
// facing the camera (its right and up axes), tinted by the particle's colour and faded
// towards the fog colour by the particle's depth.
void AppendParticleQuads(UiBatchBuilder& out, const ParticleSystem& system, const CameraView& view,
                         const RenderEnvironment& env, const Sprite& sprite);

// Every enabled particle system on an active object with live particles, farthest system
// first, as one batch (empty when there is nothing to draw, or when the camera's culling
// mask leaves out layer 0, where particles live).
std::vector<UiBatch> BuildParticleBatches(World& world, const CameraView& view, const RenderEnvironment& env,
                                          const SpriteAtlas& sprites);

}  // namespace Engine
