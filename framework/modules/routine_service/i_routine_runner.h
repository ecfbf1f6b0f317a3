#pragma once
// IRoutineRunner: runs routines for plain objects on a host that outlives every scene.
#include "engine/routine/routine.h"

namespace TessarinFramework::Modules::RoutineService {

class IRoutineRunner {
 public:
  virtual ~IRoutineRunner() = default;
  // Starts a routine; it runs at once up to its first wait.
  virtual Engine::RoutineHandle StartRoutine(Engine::Routine routine) = 0;
  // Stops every routine started through this runner.
  virtual void StopAllRoutines() = 0;
  // Stops one routine (unknown or ended handles are ignored).
  virtual void StopRoutine(Engine::RoutineHandle handle) = 0;
};

}  // namespace TessarinFramework::Modules::RoutineService
