#pragma once
// VirtualCameraSystem: the camera share of the frame. In AfterFrame (after every
// component's after-update moment, so follow targets have moved) it updates every live
// virtual camera, then every enabled CameraDirector.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world_system.h"
#include "engine/vcam/camera_pose.h"

namespace Engine {

class CameraDirector;
class VirtualCamera;

class VirtualCameraSystem : public WorldSystem {
 public:
  // Told of every pose a director writes (the renderer sets its camera's field of view here).
  using PoseHook = std::function<void(CameraDirector& director, const CameraPose& pose)>;

  explicit VirtualCameraSystem(World& world) : world_(world) {}

  // The live virtual camera of highest priority (ties: activated last), or nullptr.
  VirtualCamera* Chosen() const;
  // Every live virtual camera, in activation order.
  std::vector<VirtualCamera*> LiveCameras() const;
  void SetPoseHook(PoseHook hook) { hook_ = std::move(hook); }

  void AfterFrame() override;

  // Bookkeeping called by the components when enabled and disabled.
  uint64_t Activated(VirtualCamera& camera);
  void Deactivated(VirtualCamera& camera);
  void AddDirector(CameraDirector& director);
  void RemoveDirector(CameraDirector& director);

 private:
  World& world_;
  std::vector<Weak<VirtualCamera>> cameras_;
  std::vector<Weak<CameraDirector>> directors_;
  uint64_t lastStamp_ = 0;
  PoseHook hook_;
};

}  // namespace Engine
