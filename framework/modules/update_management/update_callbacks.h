#pragma once
// The three per-frame callbacks a plain object can receive through IUpdateService.
// An object may implement several; it is registered with each list separately.

namespace TessarinFramework::Modules::UpdateManagement {

// Called every frame.
class IUpdate {
 public:
  virtual ~IUpdate() = default;
  // One frame update.
  virtual void FrameTick() = 0;
};

// Called every frame after all frame updates (and the routines) have run.
class ILateUpdate {
 public:
  virtual ~ILateUpdate() = default;
  // One after-update moment.
  virtual void LateFrameTick() = 0;
};

// Called every physics step.
class IFixedUpdate {
 public:
  virtual ~IFixedUpdate() = default;
  // One physics step.
  virtual void PhysicsTick() = 0;
};

}  // namespace TessarinFramework::Modules::UpdateManagement
