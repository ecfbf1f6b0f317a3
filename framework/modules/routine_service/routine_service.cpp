/*
 * Hands the runner interface's calls on to the component's own routine functions.
 */
#include "framework/modules/routine_service/routine_service.h"

namespace TessarinFramework::Modules::RoutineService {

Engine::RoutineHandle RoutineService::StartRoutine(Engine::Routine routine) {
  // Qualified with the base class, as a plain call would come back to this override and recurse
  // without end.
  return Engine::Component::StartRoutine(std::move(routine));
}

void RoutineService::StopAllRoutines() { Engine::Component::StopAllRoutines(); }

void RoutineService::StopRoutine(Engine::RoutineHandle handle) { Engine::Component::StopRoutine(handle); }

}  // namespace TessarinFramework::Modules::RoutineService
