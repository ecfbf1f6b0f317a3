/*
 * Computes one shot's pose from its follow and look-at targets. UpdateState settles the position
 * first, then aims from that new position, and stores the result for the director to read through
 * State(). Enabling registers the shot with the VirtualCameraSystem and makes the next update snap
 * to its target.
 */
#include "engine/vcam/virtual_camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/vcam/virtual_camera_system.h"

namespace Engine {

namespace {

glm::quat FollowFrame(const Transform& target, FollowSpace space) {
  switch (space) {
    case FollowSpace::World:
      break;
    case FollowSpace::TargetLocal:
      return target.Rotation();
    case FollowSpace::TargetYaw: {
      const glm::vec3 forward = target.Forward();
      if (forward.x * forward.x + forward.z * forward.z < 1e-10f) break;  // pointing straight up or down
      // The heading is the angle from +Z towards +X: a forward of (1, 0, 0) gives 90 degrees about
      // +Y.
      return glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0.f, 1.f, 0.f));
    }
  }
  // Identity leaves the offset in world axes, both for World and for a TargetYaw target that has
  // no heading.
  return glm::quat(1.f, 0.f, 0.f, 0.f);
}

}  // namespace

void VirtualCamera::SetFollow(Transform* target) { follow_ = target ? &target->GetGameObject() : nullptr; }
Transform* VirtualCamera::Follow() const { return follow_ ? &follow_->GetTransform() : nullptr; }
void VirtualCamera::SetLookAt(Transform* target) { lookAt_ = target ? &target->GetGameObject() : nullptr; }
Transform* VirtualCamera::LookAt() const { return lookAt_ ? &lookAt_->GetTransform() : nullptr; }

const CameraPose& VirtualCamera::UpdateState(float deltaTime) {
  Transform& own = GetTransform();
  glm::vec3 position = own.Position();
  if (Transform* target = Follow()) {
    const glm::vec3 desired = target->Position() + FollowFrame(*target, followSpace) * offset;
    // The exponential makes damping independent of frame rate: with followDamping 0.5, a 0.1 s
    // step closes about 18 % of the gap, and two such steps leave the same gap as one of 0.2 s. A
    // zero step leaves the camera where it is.
    if (followDamping > 0.f && !snapNext_)
      position += (desired - position) * (1.f - std::exp(-std::max(deltaTime, 0.f) / followDamping));
    else
      position = desired;
    own.SetPosition(position);
  }
  glm::quat rotation = own.Rotation();
  if (Transform* look = LookAt()) {
    const glm::vec3 toTarget = look->Position() - position;
    // Closer than about 1e-5 units there is no usable direction to normalize, so the current
    // rotation stays.
    if (glm::dot(toTarget, toTarget) > 1e-10f) {
      const glm::vec3 direction = glm::normalize(toTarget);
      // Looking straight up or down: any up that is not the direction itself will do.
      const glm::vec3 up = std::abs(direction.y) > 0.9999f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
      rotation = glm::quatLookAtLH(direction, up);
      own.SetRotation(rotation);
    }
  }
  // Cleared even without a follow target, so one set after this update is approached with damping.
  snapNext_ = false;
  state_ = {position, rotation, fieldOfView};
  return state_;
}

void VirtualCamera::OnEnabled() {
  snapNext_ = true;
  activationStamp_ = GetWorld().System<VirtualCameraSystem>().Activated(*this);
}

void VirtualCamera::OnDisabled() {
  if (auto* system = GetWorld().FindSystem<VirtualCameraSystem>()) system->Deactivated(*this);
}

}  // namespace Engine
