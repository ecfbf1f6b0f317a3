/*
 * Connects co_await to the scheduler: each await_suspend reaches it through the promise of the
 * suspending routine and passes on that routine's task id. The void versions always suspend, while
 * the bool ones let the routine continue at once by returning false.
 */
#include "engine/routine/routine.h"

#include <cassert>

#include "engine/routine/routine_scheduler.h"

namespace Engine {

namespace {
RoutineScheduler& SchedulerOf(Routine::Handle h) {
  assert(h.promise().scheduler && "a routine must be started through StartRoutine before it waits");
  return *h.promise().scheduler;
}
}  // namespace

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  scheduler = &SchedulerOf(parent);
  // The exchange empties the awaiter, since StartChild either registers the frame or destroys it.
  return scheduler->StartChild(std::exchange(child, {}), parent.promise().taskId, &childId);
}

void NextFrame::await_suspend(Routine::Handle h) const { SchedulerOf(h).WaitFrame(h.promise().taskId); }

void WaitSeconds::await_suspend(Routine::Handle h) const {
  SchedulerOf(h).WaitGameSeconds(h.promise().taskId, seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  SchedulerOf(h).WaitRealSeconds(h.promise().taskId, seconds);
}

bool WaitRoutine::await_suspend(Routine::Handle h) const { return SchedulerOf(h).WaitFor(h.promise().taskId, target); }

}  // namespace Engine
