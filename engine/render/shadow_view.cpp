#include "engine/render/shadow_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/draw_list.h"

namespace Engine {

namespace {

// Casters this far beyond the covered sphere towards the sun still cast into it (tall trees,
// a car in the air).
constexpr float kCasterReach = 60.f;

}  // namespace

ShadowView MakeShadowView(const CameraView& camera, const glm::vec3& lightDirection, float shadowDistance,
                          int resolution) {
  ShadowView out;
  const glm::mat4 inverse = glm::inverse(camera.viewProjection);
  auto unproject = [&](float x, float y, float z) {
    const glm::vec4 p = inverse * glm::vec4(x, y, z, 1.f);
    return glm::vec3(p) / p.w;
  };
  // A camera high up sees the ground from further away: reach that far as well.
  const float reach = shadowDistance + 1.2f * std::max(0.f, camera.position.y);
  std::array<glm::vec3, 8> corners;
  int n = 0;
  for (float y : {-1.f, 1.f})
    for (float x : {-1.f, 1.f}) {
      const glm::vec3 nearPoint = unproject(x, y, -1.f), farPoint = unproject(x, y, 1.f);
      const float nearDepth = glm::dot(nearPoint - camera.position, camera.forward);
      const float farDepth = glm::dot(farPoint - camera.position, camera.forward);
      const float t =
          farDepth - nearDepth > 1e-4f ? std::clamp((reach - nearDepth) / (farDepth - nearDepth), 0.f, 1.f) : 1.f;
      corners[n++] = nearPoint;
      corners[n++] = nearPoint + (farPoint - nearPoint) * t;
    }
  // The sphere's centre on the view axis, midway in depth; its radius reaches the furthest corner.
  float nearDepth = 1e30f, farDepth = -1e30f;
  for (const glm::vec3& c : corners) {
    const float d = glm::dot(c - camera.position, camera.forward);
    nearDepth = std::min(nearDepth, d);
    farDepth = std::max(farDepth, d);
  }
  glm::vec3 center = camera.position + camera.forward * (0.5f * (nearDepth + farDepth));
  float radius = 0.f;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
  // Rounded up so that small changes of the slice (a zoom) keep the texel size.
  radius = std::max(1.f, std::ceil(radius));

  const glm::vec3 dir = glm::normalize(lightDirection);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
  // The light's axes, fixed for a fixed sun: the centre is snapped along them.
  const glm::mat4 axes = glm::lookAt(glm::vec3(0.f), dir, up);
  const float texel = 2.f * radius / static_cast<float>(std::max(1, resolution));
  glm::vec3 local = glm::vec3(axes * glm::vec4(center, 1.f));
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  center = glm::vec3(glm::inverse(axes) * glm::vec4(local, 1.f));

  const glm::vec3 eye = center - dir * (radius + kCasterReach);
  const glm::mat4 view = glm::lookAt(eye, center, up);
  const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.f, 2.f * radius + kCasterReach);
  out.viewProjection = projection * view;
  out.center = center;
  out.radius = radius;
  out.texelSize = texel;
  return out;
}

bool CastsIntoView(const CameraView& camera, const ShadowView& shadow, const glm::vec3& lightDirection, float floor,
                   const glm::vec3& min, const glm::vec3& max, float margin) {
  const glm::vec3 low = min - glm::vec3(margin), high = max + glm::vec3(margin);
  const glm::vec3 dir = glm::normalize(lightDirection);
  // How far the light travels past the caster before it is below every receiver; a sun at
  // or under the horizon reaches through the whole depth of the map.
  const float mapDepth = 2.f * shadow.radius + kCasterReach;
  const float reach = dir.y < -1e-3f ? std::clamp((high.y - floor) / -dir.y, 0.f, mapDepth) : mapDepth;
  const glm::vec3 sweep = dir * reach;

  // The swept box is the hull of the box and its copy moved by the sweep: it lies behind a
  // plane only when both do.
  const glm::mat4& m = camera.viewProjection;
  glm::vec4 row[4];
  for (int r = 0; r < 4; ++r) row[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
  const std::array<glm::vec4, 6> planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                           row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    const glm::vec3 positive(n.x >= 0.f ? high.x : low.x, n.y >= 0.f ? high.y : low.y, n.z >= 0.f ? high.z : low.z);
    const float distance = glm::dot(n, positive) + p.w;
    if (distance < 0.f && distance + glm::dot(n, sweep) < 0.f) return false;
  }
  // Beyond the covered sphere nothing is shadowed.
  const glm::vec3 hullMin = glm::min(low, low + sweep), hullMax = glm::max(high, high + sweep);
  const glm::vec3 nearest = glm::clamp(shadow.center, hullMin, hullMax);
  return glm::length(nearest - shadow.center) <= shadow.radius;
}

glm::vec3 ShadowMapCoordinates(const ShadowView& shadow, const glm::vec3& world) {
  const glm::vec4 clip = shadow.viewProjection * glm::vec4(world, 1.f);
  return glm::vec3(clip) / clip.w * 0.5f + 0.5f;
}

}  // namespace Engine
