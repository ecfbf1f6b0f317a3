#pragma once
// RenderEnvironment: the lighting and fog of a frame, gathered from the World.
#include <glm/glm.hpp>

namespace Engine {

class World;

struct RenderEnvironment {
  bool fog = false;
  float fogStart = 0.f;
  float fogEnd = 300.f;
  glm::vec4 fogColor{0.75f, 0.85f, 0.95f, 1.f};
  glm::vec4 ambient{0.55f, 0.55f, 0.6f, 1.f};
  glm::vec4 skyColor{0.53f, 0.78f, 0.96f, 1.f};      // what a Sky camera clears to
  glm::vec3 lightDirection{0.f, -1.f, 0.f};          // unit, the way the light travels
  glm::vec3 lightColor{1.f};                         // colour times intensity
  bool skyGradient = false;                          // the Sky clear draws a gradient, not a flat colour
  glm::vec4 skyZenith{0.53f, 0.78f, 0.96f, 1.f};     // the sky straight up (skyColor is the horizon)
  glm::vec4 groundAmbient{0.55f, 0.55f, 0.6f, 1.f};  // ambient of faces turned down
  float shadowDistance = 0.f;                        // 0: the sun casts no shadows
  float shadowStrength = 0.75f;
};

// The fixed sun used when the scene has no Light: from above, a little ahead and to the right.
glm::vec3 DefaultLightDirection();

// Fog, ambient and sky from the active scene's render settings (the whole-run scene's when
// no scene is active); the light from the first active, enabled Light.
RenderEnvironment GatherRenderEnvironment(World& world);

// Fraction of the surface colour kept at a distance under linear fog (1 = no fog).
float LinearFogFactor(const RenderEnvironment& env, float distance);

}  // namespace Engine
