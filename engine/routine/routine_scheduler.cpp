/*
 * Runs coroutine frames as tasks. Starting a task resumes it at once; a wait called from inside
 * the routine records its condition in the task, and Tick later resumes the tasks whose condition
 * holds. Finish destroys an ended frame and releases its waiters, but the dead task stays listed
 * until the outermost Tick compacts. tasks_ and ids_ run in parallel in ascending id order, which
 * the binary search in Find needs.
 */
#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"

namespace Engine {

// Frames are destroyed directly and not through Finish, so no waiter is resumed during teardown.
RoutineScheduler::~RoutineScheduler() {
  for (auto& task : tasks_)
    if (!task->dead && task->frame) task->frame.destroy();
}

// A dead task is reported like an unknown id, so callers need no separate check for routines that
// have ended.
RoutineScheduler::Task* RoutineScheduler::Find(uint64_t id) {
  auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
  if (it == ids_.end() || *it != id) return nullptr;
  Task* task = tasks_[static_cast<size_t>(it - ids_.begin())].get();
  return task->dead ? nullptr : task;
}

const RoutineScheduler::Task* RoutineScheduler::Find(uint64_t id) const {
  return const_cast<RoutineScheduler*>(this)->Find(id);
}

uint64_t RoutineScheduler::Register(Routine::Handle frame, const void* host) {
  auto task = std::make_unique<Task>();
  task->id = nextId_++;
  task->frame = frame;
  task->host = host;
  // The promise must know its scheduler and id before the first resume, because the first co_await
  // reads both.
  frame.promise().scheduler = this;
  frame.promise().taskId = task->id;
  ids_.push_back(task->id);
  tasks_.push_back(std::move(task));
  return tasks_.back()->id;
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* host) {
  Routine::Handle frame = routine.Release();
  // An empty routine gives a handle with id 0, which tests as false.
  if (!frame) return {};
  const uint64_t id = Register(frame, host);
  Resume(id);
  return RoutineHandle{id};
}

void RoutineScheduler::Resume(uint64_t id) {
  if (Task* task = Find(id)) Resume(*task);
}

void RoutineScheduler::Resume(Task& taskRef) {
  // Task objects are heap-allocated and only compacted at the end of a routine pass, so
  // the task outlives anything the routine does while it runs.
  Task* task = &taskRef;
  // A running coroutine is not suspended, and resuming it would be undefined behaviour.
  if (task->dead || task->running) return;
  task->wait = Wait::None;
  task->running = true;
  // Resumes nest when a routine starts another one, so the outer task is put back afterwards.
  Task* const outer = std::exchange(current_, task);
  task->frame.resume();
  current_ = outer;
  task->running = false;
  // Carries out a stop requested while the routine ran. running must already be false, or Kill
  // would only set the flag again. Testing this before done() means a stopped routine releases its
  // waiters the stopped way even if it also reached its end.
  if (task->stopRequested) {
    Kill(task->id);
    return;
  }
  if (task->frame.done()) {
    // A routine that throws still counts as ended: the error is reported and its waiters go on.
    if (auto error = task->frame.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        if (reportError_) reportError_(e.what());
      } catch (...) {
        if (reportError_) reportError_("unknown exception");
      }
    }
    Finish(*task, /*resumeWaiters=*/true);
  }
}

void RoutineScheduler::Finish(Task& task, bool resumeWaiters) {
  task.frame.destroy();
  task.frame = {};
  task.dead = true;
  needsCompaction_ = true;
  const std::vector<uint64_t> waiters = std::move(task.waiters);
  for (uint64_t waiterId : waiters) {
    Task* waiter = Find(waiterId);
    // A waiter may have been stopped or have moved on to another wait, so its entry in the list
    // can be stale.
    if (!waiter || waiter->waitingOn != task.id) continue;
    waiter->waitingOn = 0;
    waiter->ownsWaited = false;
    if (resumeWaiters) {
      // A waiter still running is a parent inside StartChild; that function sees the cleared
      // waitingOn and lets it continue without a nested resume.
      if (!waiter->running) Resume(*waiter);
    } else {
      // A stopped routine releases its waiters on the next routine pass.
      waiter->wait = Wait::Frame;
      waiter->waitFrame = time_.FrameCount();
    }
  }
}

void RoutineScheduler::Kill(uint64_t id) {
  Task* task = Find(id);
  if (!task) return;
  // The frame of a running routine cannot be destroyed under it, so the stop is left to Resume.
  if (task->running) {
    task->stopRequested = true;
    return;
  }
  // A child started by this routine goes with it; a routine it merely waits for does not.
  if (task->waitingOn) {
    // Clearing the link first keeps the child's Finish from treating this task as a waiter to
    // release.
    const uint64_t waited = std::exchange(task->waitingOn, 0);
    if (std::exchange(task->ownsWaited, false)) Kill(waited);
  }
  // Looked up again because killing the child may already have ended this task.
  if (Task* again = Find(id)) Finish(*again, /*resumeWaiters=*/false);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (handle) Kill(handle.id);
}

void RoutineScheduler::StopAll(const void* host) {
  // Ids are collected first because killing a parent also ends its child; the child's own Kill
  // then finds nothing and returns.
  std::vector<uint64_t> ids;
  for (auto& task : tasks_)
    if (!task->dead && task->host == host) ids.push_back(task->id);
  for (uint64_t id : ids) Kill(id);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  const Task* task = Find(handle.id);
  return task && !task->stopRequested;
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->dead && !t->stopRequested; }));
}

bool RoutineScheduler::Ready(const Task& task) const {
  // No wait ends in the frame it began, not even one of zero seconds: a wait made in frame 10 ends
  // in frame 11 at the earliest.
  if (time_.FrameCount() <= task.waitFrame) return false;
  switch (task.wait) {
    case Wait::Frame:
      return true;
    case Wait::GameSeconds:
      // The small tolerance keeps rounding in the time sum from delaying the routine by a whole
      // frame.
      return time_.TimeSinceStart() + 1e-9 >= task.until;
    case Wait::RealSeconds:
      return time_.RealTimeSinceStart() + 1e-9 >= task.until;
    case Wait::None:
    // These tasks are not polled; Finish of the awaited routine wakes them.
    case Wait::Routine:
      return false;
  }
  return false;
}

void RoutineScheduler::Tick() {
  ++tickDepth_;
  // Routines started during the pass land beyond count and have already run to their first wait.
  // Indexing stays valid when tasks_ grows.
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    Task* task = tasks_[i].get();
    if (!task->dead && !task->running && Ready(*task)) Resume(*task);
  }
  --tickDepth_;
  // A nested Tick must not compact, as that would shift the indices the outer loop is using.
  if (tickDepth_ == 0 && needsCompaction_) Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(tasks_, [](const std::unique_ptr<Task>& t) { return t->dead; });
  ids_.clear();
  for (const auto& task : tasks_) ids_.push_back(task->id);
  needsCompaction_ = false;
}

void RoutineScheduler::WaitFrame(uint64_t taskId) {
  if (Task* task = Suspending(taskId)) {
    task->wait = Wait::Frame;
    task->waitFrame = time_.FrameCount();
  }
}

void RoutineScheduler::WaitGameSeconds(uint64_t taskId, float seconds) {
  if (Task* task = Suspending(taskId)) {
    task->wait = Wait::GameSeconds;
    task->waitFrame = time_.FrameCount();
    task->until = time_.TimeSinceStart() + seconds;
  }
}

void RoutineScheduler::WaitRealSeconds(uint64_t taskId, float seconds) {
  if (Task* task = Suspending(taskId)) {
    task->wait = Wait::RealSeconds;
    task->waitFrame = time_.FrameCount();
    task->until = time_.RealTimeSinceStart() + seconds;
  }
}

// The result goes straight to await_suspend: true keeps the parent suspended, false continues it
// at once.
bool RoutineScheduler::StartChild(Routine::Handle child, uint64_t parentId, uint64_t* childId) {
  Task* parent = Suspending(parentId);
  if (!parent) {
    // The child was never registered, so no task owns its frame and it must be destroyed here.
    child.destroy();
    return true;
  }
  // The child takes over the parent's host, so StopAll for that host reaches both.
  const uint64_t id = Register(child, parent->host);
  *childId = id;
  parent = Find(parentId);
  // The links are set before the child runs, because it may end inside Resume and Finish needs
  // them to release the parent.
  parent->wait = Wait::Routine;
  parent->waitingOn = id;
  parent->ownsWaited = true;
  Find(id)->waiters.push_back(parentId);
  Resume(id);
  parent = Find(parentId);
  if (!parent) return true;
  if (parent->waitingOn == id) return true;  // the child is still running
  // The child ended inside the call: go on at once unless the parent was stopped meanwhile.
  parent->wait = Wait::None;
  // Returning true for a stopped parent suspends it, so that Resume can then destroy its frame.
  return parent->stopRequested;
}

bool RoutineScheduler::WaitFor(uint64_t parentId, RoutineHandle target) {
  Task* parent = Suspending(parentId);
  Task* awaited = Find(target.id);
  // Waiting for an ended routine continues at once, and so does waiting for oneself, which could
  // never finish.
  if (!parent || !awaited || awaited == parent) return false;
  parent->wait = Wait::Routine;
  parent->waitingOn = target.id;
  // Stopping the parent later leaves the target running, unlike a child started by StartChild.
  parent->ownsWaited = false;
  awaited->waiters.push_back(parentId);
  return true;
}

}  // namespace Engine
