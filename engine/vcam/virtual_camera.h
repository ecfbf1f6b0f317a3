#pragma once
// VirtualCamera: one camera shot. It drives the view while its object is active and the
// component enabled, if no other live shot has a higher priority (ties: the one activated
// most recently). Switching shots is done by activating and deactivating their objects;
// the CameraDirector on the main camera blends between them.
//
// Each frame, after the updates, every live virtual camera computes its pose and writes it
// onto its own transform:
//   - position: with a follow target, the target's position plus `offset` (in world axes,
//     the target's own axes, or the target's heading only; see FollowSpace), approached
//     with `followDamping`; without one, the object's own position;
//   - rotation: looking at the look-at target when there is one, else the object's own.
// Targets are held weakly: a destroyed target is as good as none.
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/vcam/camera_pose.h"

namespace Engine {

// The axes `offset` is measured in.
enum class FollowSpace {
  World,        // world axes: the camera keeps its direction whatever the target does
  TargetLocal,  // the target's own axes: the camera turns and tilts with it
  TargetYaw,    // the target's heading only: a chase camera that stays level
};

class VirtualCamera : public Component {
 public:
  int priority = 10;      // the highest live priority drives the view
  glm::vec3 offset{0.f};  // from the follow target to the camera
  FollowSpace followSpace = FollowSpace::World;
  float followDamping = 0.f;  // seconds to close about two thirds of a gap; 0 = rigid
  float fieldOfView = 60.f;   // vertical, degrees

  // The object followed (nullptr = none); its transform's position is tracked.
  void SetFollow(Transform* target);
  Transform* Follow() const;
  // The object looked at (nullptr = none).
  void SetLookAt(Transform* target);
  Transform* LookAt() const;

  // Live (active and enabled): a candidate for the view.
  bool IsLive() const { return IsActiveAndEnabled(); }
  // Order of the last activation among all virtual cameras (higher = later).
  uint64_t ActivationStamp() const { return activationStamp_; }
  // The pose computed by the last update.
  const CameraPose& State() const { return state_; }
  // Computes the pose for this frame and writes it onto the object's transform.
  const CameraPose& UpdateState(float deltaTime);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Weak<GameObject> follow_;
  Weak<GameObject> lookAt_;
  CameraPose state_;
  uint64_t activationStamp_ = 0;
  bool snapNext_ = true;  // the first update after activation ignores damping
};

}  // namespace Engine
