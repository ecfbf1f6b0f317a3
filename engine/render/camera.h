#pragma once
// Camera: a view of the scene from its object's transform (+Z forward, +Y up, +X right).
//
// Screen points are in pixels with the origin at the bottom left of the screen (the size
// the World's Input knows, kept up to date by the window); a screen point's z is the
// distance in scene units in front of the camera, along its forward axis. The camera's
// scale is ignored.
//
// Render types: a Base camera clears (per its clear flags) and draws the scene; its
// camera stack lists Overlay cameras drawn over it in list order, each after a depth
// clear. An Overlay camera outside any stack is not drawn.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Engine {

class World;

// What a camera clears before it draws.
enum class CameraClearFlags {
  Sky,         // the active scene's clear colour, and depth
  SolidColor,  // the camera's background colour, and depth
  DepthOnly,   // depth only
  Nothing,     // nothing
};

// Base (0) or Overlay (1), as the camera's render data numbers them.
enum class CameraRenderType { Base = 0, Overlay = 1 };

// A half-line in world space (direction of unit length).
struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  // Vertical field of view in degrees (perspective). = 60
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Clip distances along forward. = 0.3 and 1000
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance);
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float distance);
  // Orthographic projection instead of perspective. = false
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  // Half the view height in scene units (orthographic). = 5
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float halfHeight);

  CameraClearFlags ClearFlags() const { return clearFlags_; }  // = Sky
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  // Clear colour for SolidColor. = (0.19, 0.3, 0.47, 1)
  glm::vec4 BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(glm::vec4 color) { backgroundColor_ = color; }

  CameraRenderType RenderType() const { return renderType_; }  // = Base
  void SetRenderType(CameraRenderType type) { renderType_ = type; }
  // Overlay cameras drawn over this Base camera, first entry first. The list object stays
  // the same for the camera's lifetime; callers edit its contents.
  std::vector<Weak<Camera>>& CameraStack() { return stack_; }
  const std::vector<Weak<Camera>>& CameraStack() const { return stack_; }

  // Order among cameras (lower first). = 0
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // Renderer layers this camera draws (bit per layer). = all
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  // Part of the screen drawn into: normalised x, y, width, height. = (0, 0, 1, 1)
  glm::vec4 ViewportRect() const { return viewportRect_; }
  void SetViewportRect(glm::vec4 rect) { viewportRect_ = rect; }

  // The viewport in pixels (x, y, width, height) for the World's current screen size.
  glm::vec4 PixelRect() const;
  // The viewport in pixels for a given screen size.
  glm::vec4 PixelRect(glm::vec2 screenSize) const;
  // Width over height of the pixel rect.
  float Aspect() const;

  // A shake of the view: an offset along the camera's own axes and a small turn (Euler
  // degrees), applied on top of the transform when the view is made, so nothing that follows
  // or parents the camera moves. = none
  void SetViewShake(const glm::vec3& offset, const glm::vec3& turnDegrees) {
    shakeOffset_ = offset;
    shakeTurn_ = turnDegrees;
  }
  const glm::vec3& ShakeOffset() const { return shakeOffset_; }

  // World to eye space (eye space looks down -Z, as the GL projection expects), shake included.
  glm::mat4 ViewMatrix() const;
  // Eye to clip space for the current aspect, or for a given one.
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // A world point to (pixel x, pixel y, distance along forward).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // (pixel x, pixel y, distance along forward) to a world point.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // Viewport points: x and y 0..1 over the camera's rect, z as for screen points.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  // The ray from the near plane through a pixel.
  Ray ScreenPointToRay(const glm::vec2& screen) const;

 protected:
  // Makes sure a camera director on this object hands its field of view to this camera (at the
  // first-update stage, where making the camera system is safe: no system hook is running).
  void OnBeforeFirstUpdate() override;

 private:
  glm::vec2 ScreenSize() const;
  // Half extents of the view at distance 1 (perspective) or of the view (orthographic).
  glm::vec2 HalfExtents(float aspect) const;

  float fieldOfView_ = 60.f;
  glm::vec3 shakeOffset_{0.f};
  glm::vec3 shakeTurn_{0.f};
  float near_ = 0.3f;
  float far_ = 1000.f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.f;
  CameraClearFlags clearFlags_ = CameraClearFlags::Sky;
  glm::vec4 backgroundColor_{0.19f, 0.3f, 0.47f, 1.f};
  CameraRenderType renderType_ = CameraRenderType::Base;
  std::vector<Weak<Camera>> stack_;
  float depth_ = 0.f;
  uint32_t cullingMask_ = 0xFFFFFFFFu;
  glm::vec4 viewportRect_{0.f, 0.f, 1.f, 1.f};
};

// The tag of the main camera's object.
inline constexpr const char* kMainCameraTag = "MainCamera";

// The main camera: the first enabled Camera (not destroyed) on an object that is active in
// the hierarchy and tagged "MainCamera", over the loaded scenes in the World's order; nullptr
// when there is none.
Camera* FindMainCamera(World& world);

}  // namespace Engine
