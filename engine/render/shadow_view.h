#pragma once
// ShadowView: the sun's view for one frame's shadow map, without any GL (tested headless).
//
// One orthographic view along the light covers the part of the camera's frustum from its
// near plane to the shadow distance (further for a camera high above the ground, which looks
// at the ground from afar). The view is square around the bounding sphere of that slice, so
// turning the camera never changes its size, and its centre moves in whole texels of the map:
// a shadow of a still object stays on the same texels while the camera follows a car, and
// does not shimmer.
#include <glm/glm.hpp>

namespace Engine {

struct CameraView;

struct ShadowView {
  glm::mat4 viewProjection{1.f};  // world to the light's clip space
  glm::vec3 center{0.f};          // of the covered sphere, in the world
  float radius = 0.f;             // of the covered sphere
  float texelSize = 0.f;          // world units per texel of the map
};

// The sun's view for a camera: lightDirection is the way the light travels (unit),
// resolution the map's side in texels.
ShadowView MakeShadowView(const CameraView& camera, const glm::vec3& lightDirection, float shadowDistance,
                          int resolution);

// True when a caster with this world box can throw a shadow onto something the camera sees.
// What it can darken lies in the box swept along the light down to `floor`, the lowest
// receiver the camera sees (below it the light meets nothing drawn); the caster is needed
// only when that swept box meets the camera's frustum and the sphere the map covers.
// `margin` widens the box by the reach of the soft edge.
bool CastsIntoView(const CameraView& camera, const ShadowView& shadow, const glm::vec3& lightDirection, float floor,
                   const glm::vec3& min, const glm::vec3& max, float margin);

// Texture coordinates of the map (x, y in 0..1) and depth (0..1) of a world point.
glm::vec3 ShadowMapCoordinates(const ShadowView& shadow, const glm::vec3& world);

}  // namespace Engine
