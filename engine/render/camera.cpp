/*
 * Turns a camera's transform and lens settings into view and projection matrices, and converts
 * points between world, viewport (0 to 1 across the camera's rectangle) and screen pixels. The
 * screen conversions only add the pixel rectangle and leave the lens arithmetic to the viewport
 * ones, which share their half extents with the orthographic projection. Shake enters the view
 * matrix alone; the point conversions and rays work from the plain transform pose. The code also
 * carries the virtual cameras' field of view over to the real ones and looks up the main camera.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/vcam/camera_director.h"
#include "engine/vcam/virtual_camera.h"  // before camera_director.h, which needs the complete type
#include "engine/vcam/virtual_camera_system.h"

namespace Engine {

// Staying inside 0 to 180 degrees keeps the tangent in HalfExtents positive and finite, since the
// conversions divide by it.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.01f, 179.f); }
void Camera::SetNearClipPlane(float distance) { near_ = std::max(1e-4f, distance); }
void Camera::SetFarClipPlane(float distance) { far_ = std::max(distance, 2e-4f); }
void Camera::SetOrthographicSize(float halfHeight) { orthographicSize_ = std::max(1e-4f, halfHeight); }

glm::vec2 Camera::ScreenSize() const { return GetWorld().GetInput().ScreenSize(); }

glm::vec4 Camera::PixelRect() const { return PixelRect(ScreenSize()); }

// Fractions of the screen become pixels: (0.5, 0, 0.5, 1) on 1920 x 1080 gives (960, 0, 960,
// 1080).
glm::vec4 Camera::PixelRect(glm::vec2 screenSize) const {
  glm::vec4 r = glm::clamp(viewportRect_, glm::vec4(0.f), glm::vec4(1.f));
  return {r.x * screenSize.x, r.y * screenSize.y, r.z * screenSize.x, r.w * screenSize.y};
}

float Camera::Aspect() const {
  glm::vec4 rect = PixelRect();
  return rect.w > 0.f && rect.z > 0.f ? rect.z / rect.w : 1.f;
}

// In perspective these are the extents one unit ahead of the camera, so callers scale them by
// depth; in orthographic they hold at every depth. A 90 degree field of view with aspect 2 gives
// (2, 1).
glm::vec2 Camera::HalfExtents(float aspect) const {
  float halfHeight = orthographic_ ? orthographicSize_ : std::tan(glm::radians(fieldOfView_) * 0.5f);
  return {halfHeight * aspect, halfHeight};
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Built from position and rotation only, so the object's scale never reaches the view.
  glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
  // Multiplied on the right, the shake moves and turns along the camera's own axes; its angles are
  // in degrees.
  if (shakeOffset_ != glm::vec3(0.f) || shakeTurn_ != glm::vec3(0.f))
    cameraToWorld = cameraToWorld * glm::translate(glm::mat4(1.f), shakeOffset_) *
                    glm::mat4_cast(glm::quat(glm::radians(shakeTurn_)));
  // Our forward is +Z; the GL eye space looks down -Z, so flip Z after the inverse.
  return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  if (orthographic_) {
    glm::vec2 h = HalfExtents(aspect);
    return glm::ortho(-h.x, h.x, -h.y, h.y, near_, far_);
  }
  return glm::perspective(glm::radians(fieldOfView_), aspect, near_, far_);
}

// The returned z is the distance along the camera's forward axis, negative behind it. With half
// extents (2, 1), an eye point (1, 0, 2) gives ndc x = 1 / (2 * 2) = 0.25, hence viewport x =
// 0.625.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const Transform& t = GetTransform();
  glm::vec3 eye = glm::inverse(t.Rotation()) * (world - t.Position());
  glm::vec2 h = HalfExtents(Aspect());
  glm::vec2 ndc;
  if (orthographic_) {
    ndc = glm::vec2(eye) / h;
  } else {
    // A point in the camera plane has no projection; keep the sign so it lands far out.
    float z = std::abs(eye.z) < 1e-7f ? std::copysign(1e-7f, eye.z) : eye.z;
    ndc = glm::vec2(eye) / (h * z);
  }
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, eye.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const Transform& t = GetTransform();
  glm::vec2 ndc = glm::vec2(viewport) * 2.f - 1.f;
  glm::vec2 h = HalfExtents(Aspect());
  // Undoes the perspective division, so viewport.z must be the forward depth that
  // WorldToViewportPoint returns.
  glm::vec2 eye = orthographic_ ? ndc * h : ndc * h * viewport.z;
  return t.Position() + t.Rotation() * glm::vec3(eye, viewport.z);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec4 rect = PixelRect();
  glm::vec3 v = WorldToViewportPoint(world);
  return {rect.x + v.x * rect.z, rect.y + v.y * rect.w, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  glm::vec4 rect = PixelRect();
  // An empty rectangle maps to the viewport centre instead of dividing by zero.
  glm::vec2 v(rect.z > 0.f ? (screen.x - rect.x) / rect.z : 0.5f, rect.w > 0.f ? (screen.y - rect.y) / rect.w : 0.5f);
  return ViewportToWorldPoint({v, screen.z});
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  Ray ray;
  // The ray starts on the near plane, not at the camera's position.
  ray.origin = ScreenToWorldPoint({screen, near_});
  if (orthographic_) {
    ray.direction = GetTransform().Forward();
  } else {
    glm::vec3 d = ray.origin - GetTransform().Position();
    float len = glm::length(d);
    ray.direction = len > 1e-12f ? d / len : GetTransform().Forward();
  }
  return ray;
}

void Camera::OnBeforeFirstUpdate() {
  // The director writes the pose onto the transform itself; the field of view lives on the
  // camera, so the hook carries it over (the same stateless hook from every camera).
  GetWorld().System<VirtualCameraSystem>().SetPoseHook([](CameraDirector& director, const CameraPose& pose) {
    // SetFieldOfView clamps the value again here, and each camera on the director's object
    // receives it.
    for (Camera* camera : director.GetGameObject().GetComponents<Camera>()) camera->SetFieldOfView(pose.fieldOfView);
  });
}

// Takes the first enabled camera on an active, tagged object in the world's visiting order; null
// when there is none.
Camera* FindMainCamera(World& world) {
  Camera* found = nullptr;
  world.ForEachObject([&](GameObject& object) {
    if (object.IsDestroyed() || !object.CompareTag(kMainCameraTag) || !object.IsActiveInHierarchy()) return true;
    for (Camera* camera : object.GetComponents<Camera>())
      if (camera->IsEnabled()) {
        found = camera;
        break;
      }
    return found == nullptr;
  });
  return found;
}

}  // namespace Engine
