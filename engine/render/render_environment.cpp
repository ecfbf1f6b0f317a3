/*
 * Collects fog, ambient, sky, shadow and sun settings into one plain value.
 * GatherRenderEnvironment copies the scene's settings and the default sun first, then overwrites
 * the sun if a light is found; LinearFogFactor needs only that value, not the World.
 */
#include "engine/render/render_environment.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/light.h"

namespace Engine {

glm::vec3 DefaultLightDirection() { return glm::normalize(glm::vec3(-0.35f, -1.f, 0.45f)); }

RenderEnvironment GatherRenderEnvironment(World& world) {
  RenderEnvironment env;
  Scene* scene = world.Scenes().GetActiveScene();
  const SceneRenderSettings& s = scene ? scene->RenderSettings() : world.Scenes().PersistentScene().RenderSettings();
  env.fog = s.fog;
  env.fogStart = s.fogStartDistance;
  env.fogEnd = s.fogEndDistance;
  env.fogColor = s.fogColor;
  env.ambient = s.ambientColor;
  env.skyColor = s.clearColor;
  // Without a zenith colour both sky colours are clearColor and the gradient is off.
  env.skyGradient = s.skyZenithColor.has_value();
  env.skyZenith = s.skyZenithColor.value_or(s.clearColor);
  env.groundAmbient = s.groundAmbientColor.value_or(s.ambientColor);
  env.shadowDistance = std::max(0.f, s.shadowDistance);
  env.shadowStrength = std::clamp(s.shadowStrength, 0.f, 1.f);
  env.lightDirection = DefaultLightDirection();
  env.lightColor = glm::vec3(1.f);
  // The active scene's sun wins over one of another loaded scene.
  Light* light = nullptr;
  Light* other = nullptr;
  world.ForEachObject([&](GameObject& object) {
    if (object.IsDestroyed() || !object.IsActiveInHierarchy()) return true;
    for (Light* l : object.GetComponents<Light>())
      if (l->IsEnabled()) {
        // The first light of another scene is only remembered while the search goes on. With no
        // active scene, the first enabled light is taken, whatever its scene.
        if (scene && &object.GetScene() != scene) {
          if (!other) other = l;
          continue;
        }
        light = l;
        break;
      }
    return light == nullptr;
  });
  if (!light) light = other;
  if (light) {
    glm::vec3 f = light->GetTransform().Forward();
    // A zero-length direction cannot be normalised, so the default one stays.
    if (glm::length(f) > 1e-6f) env.lightDirection = glm::normalize(f);
    env.lightColor = glm::vec3(light->Color()) * light->Intensity();
  }
  return env;
}

float LinearFogFactor(const RenderEnvironment& env, float distance) {
  if (!env.fog) return 1.f;
  float range = env.fogEnd - env.fogStart;
  // Avoids dividing by a range near zero: the fog becomes a hard edge at fogEnd.
  if (range <= 1e-6f) return distance < env.fogEnd ? 1.f : 0.f;
  return std::clamp((env.fogEnd - distance) / range, 0.f, 1.f);
}

}  // namespace Engine
