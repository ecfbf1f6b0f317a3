/*
 * Turns live particles into camera-facing quads for one camera. BuildParticleBatches picks the
 * systems, orders them by depth and hands them one after another to AppendParticleQuads, which
 * adds to a single shared builder, so the order of those calls is the order of the quads. Nothing
 * is kept here between calls.
 */
#include "engine/render/particle_batches.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/particles/particle_simulation.h"
#include "engine/particles/particle_system.h"

namespace Engine {

void AppendParticleQuads(UiBatchBuilder& out, const ParticleSystem& system, const CameraView& view,
                         const RenderEnvironment& env, const Sprite& sprite) {
  const ParticleView particles = system.View();
  if (particles.Count() == 0) return;
  // The first two columns of the inverse view matrix are the camera's right and up axes in world
  // space; every quad shares them.
  const glm::mat4 cameraToWorld = glm::inverse(view.view);
  const glm::vec3 right = glm::normalize(glm::vec3(cameraToWorld[0]));
  const glm::vec3 up = glm::normalize(glm::vec3(cameraToWorld[1]));
  for (size_t i = 0; i < particles.Count(); ++i) {
    const glm::vec3 centre = glm::vec3(particles.toWorld * glm::vec4(particles.positions[i], 1.f));
    // sizes and colors may be shorter than positions: a missing size counts as 1, a missing colour
    // as white.
    const float half = 0.5f * (i < particles.sizes.size() ? particles.sizes[i] : 1.f);
    if (half <= 0.f) continue;
    glm::vec4 color = i < particles.colors.size() ? particles.colors[i] : glm::vec4(1.f);
    if (color.w <= 0.f) continue;
    // Fog goes by depth along the view axis. With fog from 0 to 300, depth 75 keeps 0.75 of the
    // colour; alpha stays as it was.
    const float keep = LinearFogFactor(env, glm::dot(centre - view.position, view.forward));
    color = glm::vec4(glm::mix(glm::vec3(env.fogColor), glm::vec3(color), keep), color.w);
    const glm::vec3 corners[4] = {centre - right * half - up * half, centre + right * half - up * half,
                                  centre + right * half + up * half, centre - right * half + up * half};
    out.AddQuad(corners, sprite.uv, color, kUiModeSprite);
  }
}

std::vector<UiBatch> BuildParticleBatches(World& world, const CameraView& view, const RenderEnvironment& env,
                                          const SpriteAtlas& sprites) {
  auto* simulation = world.FindSystem<ParticleSimulation>();
  if (!simulation || (view.cullingMask & 1u) == 0) return {};
  std::vector<std::pair<float, const ParticleSystem*>> systems;
  for (const ParticleSystem* s : simulation->Systems())
    if (s && !s->IsDestroyed() && s->IsActiveAndEnabled() && s->ParticleCount() > 0)
      systems.emplace_back(glm::dot(s->GetTransform().Position() - view.position, view.forward), s);
  // Sorting is by system, not by particle; the stable sort keeps systems of equal depth in their
  // listed order.
  std::stable_sort(systems.begin(), systems.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const Sprite* sprite = sprites.Find("SoftCircle");
  if (!sprite) sprite = &sprites.White();
  UiBatchBuilder out;
  for (const auto& [depth, system] : systems) AppendParticleQuads(out, *system, view, env, *sprite);
  return out.Take();
}

}  // namespace Engine
