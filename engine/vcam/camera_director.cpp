/*
 * Turns the frame's chosen shot into a pose on the director's own transform. While enabled, the
 * director is registered with the VirtualCameraSystem, which passes the shot and frame time to
 * UpdateDirector.
 */
#include "engine/vcam/camera_director.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/vcam/virtual_camera.h"
#include "engine/vcam/virtual_camera_system.h"

namespace Engine {

float CameraDirector::BlendProgress() const {
  return blending_ && blendTime > 0.f ? std::clamp(blendElapsed_ / blendTime, 0.f, 1.f) : 1.f;
}

void CameraDirector::UpdateDirector(VirtualCamera* chosen, float deltaTime) {
  if (!chosen) {
    active_.Reset();
    blending_ = false;
    return;
  }
  if (!active_.Is(chosen) || !active_) {
    // hasOutput_ survives a spell without any shot, so the next shot blends from the last written
    // pose instead of cutting.
    blending_ = hasOutput_ && blendStyle != BlendStyle::Cut && blendTime > 0.f;
    blendFrom_ = output_;
    blendElapsed_ = 0.f;
    active_ = chosen;
  } else if (blending_) {
    blendElapsed_ += std::max(deltaTime, 0.f);
  }
  const CameraPose& target = chosen->State();
  // Ending the blend before the division keeps t below 1 and blendTime above 0, even if blendTime
  // was lowered to 0 mid-blend.
  if (blending_ && blendElapsed_ >= blendTime) blending_ = false;
  if (blending_) {
    const float t = blendElapsed_ / blendTime;
    // Smoothstep: t = 0.25 gives 0.0625 * 2.5, about 0.16.
    const float weight = blendStyle == BlendStyle::Linear ? t : t * t * (3.f - 2.f * t);
    output_ = CameraPose::Mix(blendFrom_, target, weight);
  } else {
    output_ = target;
  }
  hasOutput_ = true;
  GetTransform().SetPosition(output_.position);
  GetTransform().SetRotation(output_.rotation);
}

void CameraDirector::OnEnabled() { GetWorld().System<VirtualCameraSystem>().AddDirector(*this); }

void CameraDirector::OnDisabled() {
  if (auto* system = GetWorld().FindSystem<VirtualCameraSystem>()) system->RemoveDirector(*this);
}

}  // namespace Engine
