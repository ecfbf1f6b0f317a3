/*
 * Keeps weak lists of the enabled virtual cameras and directors and runs them once a frame.
 * AfterFrame updates the live cameras first, then picks one shot and gives it to each enabled
 * director, so a blend aims at a pose computed this frame.
 */
#include "engine/vcam/virtual_camera_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/vcam/camera_director.h"
#include "engine/vcam/virtual_camera.h"

namespace Engine {

uint64_t VirtualCameraSystem::Activated(VirtualCamera& camera) {
  // Removing the old entry first prevents duplicates and moves a reactivated camera to the end,
  // which keeps the list in activation order.
  Deactivated(camera);
  cameras_.emplace_back(&camera);
  return ++lastStamp_;
}

void VirtualCameraSystem::Deactivated(VirtualCamera& camera) {
  std::erase_if(cameras_, [&](const Weak<VirtualCamera>& c) { return !c || c.Is(&camera); });
}

void VirtualCameraSystem::AddDirector(CameraDirector& director) {
  RemoveDirector(director);
  directors_.emplace_back(&director);
}

void VirtualCameraSystem::RemoveDirector(CameraDirector& director) {
  std::erase_if(directors_, [&](const Weak<CameraDirector>& b) { return !b || b.Is(&director); });
}

std::vector<VirtualCamera*> VirtualCameraSystem::LiveCameras() const {
  std::vector<VirtualCamera*> live;
  for (const auto& c : cameras_)
    if (c && c->IsLive()) live.push_back(c.Get());
  return live;
}

VirtualCamera* VirtualCameraSystem::Chosen() const {
  VirtualCamera* best = nullptr;
  // With (priority, stamp) pairs of (10, 3), (10, 5) and (5, 9), the camera with (10, 5) wins.
  for (VirtualCamera* c : LiveCameras())
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->ActivationStamp() > best->ActivationStamp()))
      best = c;
  return best;
}

void VirtualCameraSystem::AfterFrame() {
  const Time& time = world_.GetTime();
  // Snapshots: a pose hook may switch shots or add directors.
  for (VirtualCamera* camera : LiveCameras()) camera->UpdateState(time.DeltaTime());
  VirtualCamera* chosen = Chosen();
  std::vector<Weak<CameraDirector>> directors = directors_;
  for (const auto& director : directors) {
    // The copied handles are weak, so a director destroyed by an earlier hook is skipped here.
    if (!director || !director->IsActiveAndEnabled()) continue;
    // ignoreTimeScale affects only the director's blend; the cameras' follow damping above uses
    // DeltaTime() regardless.
    director->UpdateDirector(chosen, director->ignoreTimeScale ? time.UnscaledDeltaTime() : time.DeltaTime());
    if (hook_ && director) hook_(*director.Get(), director->Output());
  }
}

}  // namespace Engine
