#include "engine/vcam/virtual_camera_system.h"

#include <algorithm>

#include "engine/vcam/camera_brain.h"
#include "engine/vcam/virtual_camera.h"

namespace Engine {

uint64_t VirtualCameraSystem::Activated(VirtualCamera& camera) {
  Deactivated(camera);
  cameras_.emplace_back(&camera);
  return ++lastStamp_;
}

void VirtualCameraSystem::Deactivated(VirtualCamera& camera) {
  std::erase_if(cameras_, [&](const Weak<VirtualCamera>& c) { return !c || c.Is(&camera); });
}

void VirtualCameraSystem::AddBrain(CameraBrain& brain) {
  RemoveBrain(brain);
  brains_.emplace_back(&brain);
}

void VirtualCameraSystem::RemoveBrain(CameraBrain& brain) {
  std::erase_if(brains_, [&](const Weak<CameraBrain>& b) { return !b || b.Is(&brain); });
}

std::vector<VirtualCamera*> VirtualCameraSystem::LiveCameras() const {
  std::vector<VirtualCamera*> live;
  for (const auto& c : cameras_)
    if (c && c->IsLive()) live.push_back(c.Get());
  return live;
}

VirtualCamera* VirtualCameraSystem::Chosen() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : LiveCameras())
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->ActivationStamp() > best->ActivationStamp()))
      best = c;
  return best;
}

void VirtualCameraSystem::AfterFrame() {
  const Time& time = world_.GetTime();
  // Snapshots: a pose hook may switch shots or add brains.
  for (VirtualCamera* camera : LiveCameras()) camera->UpdateState(time.DeltaTime());
  VirtualCamera* chosen = Chosen();
  std::vector<Weak<CameraBrain>> brains = brains_;
  for (const auto& brain : brains) {
    if (!brain || !brain->IsActiveAndEnabled()) continue;
    brain->UpdateBrain(chosen, brain->ignoreTimeScale ? time.UnscaledDeltaTime() : time.DeltaTime());
    if (hook_ && brain) hook_(*brain.Get(), brain->Output());
  }
}

}  // namespace Engine
