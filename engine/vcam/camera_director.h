#pragma once
// CameraDirector: placed on the main camera's object. Each frame, after every update (the
// VirtualCameraSystem's AfterFrame), it picks the live virtual camera of highest priority
// (ties: the most recently activated), blends from the previous shot to it over
// `blendTime`, and writes the result onto its own object's transform. The field of view
// is kept here (FieldOfView()) and handed to the system's pose hook, through which the
// renderer sets its camera.
//
// A blend starts from the pose shown at the moment of the switch (a switch during a blend
// starts from the blended pose) and ends on the new shot's live pose. The first shot, a
// blend time of 0 and BlendStyle::Cut all cut. With no live shot the camera stays where
// it is.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/vcam/camera_pose.h"
#include "engine/vcam/virtual_camera.h"

namespace Engine {

class VirtualCamera;

enum class BlendStyle {
  Cut,
  EaseInOut,  // slow out of the old shot, slow into the new one
  Linear,
};

class CameraDirector : public Component {
 public:
  BlendStyle blendStyle = BlendStyle::EaseInOut;
  float blendTime = 0.5f;        // seconds
  bool ignoreTimeScale = false;  // false: blends run in game time

  // The shot driving the view (or being blended into), or nullptr.
  VirtualCamera* ActiveCamera() const { return active_.Get(); }
  bool IsBlending() const { return blending_; }
  // 0..1 through the current blend (1 when not blending).
  float BlendProgress() const;
  // The pose written last.
  const CameraPose& Output() const { return output_; }
  float FieldOfView() const { return output_.fieldOfView; }
  // Picks, blends and writes the pose (called by the VirtualCameraSystem).
  void UpdateDirector(VirtualCamera* chosen, float deltaTime);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Weak<VirtualCamera> active_;
  CameraPose output_;
  CameraPose blendFrom_;
  bool hasOutput_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0.f;
};

}  // namespace Engine
