#pragma once
// RoutineService: the whole-run component behind IRoutineRunner.
//
// It sits on an object of the whole-run scene, so routines started through it keep
// running whatever scenes are loaded or unloaded; they end when they finish or are
// stopped. Routines are started by object; this build has no start-by-method-name.
#include "engine/core/component.h"
#include "framework/modules/routine_service/i_routine_runner.h"

namespace TessarinFramework::Modules::RoutineService {

class RoutineService : public Engine::Component, public IRoutineRunner {
 public:
  Engine::RoutineHandle StartRoutine(Engine::Routine routine) override;
  void StopAllRoutines() override;
  void StopRoutine(Engine::RoutineHandle handle) override;
};

}  // namespace TessarinFramework::Modules::RoutineService
