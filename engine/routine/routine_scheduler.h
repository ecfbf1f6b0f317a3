#pragma once
// RoutineScheduler: owns every started routine of a run and resumes them once per frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"

namespace Engine {

class Time;

class RoutineScheduler {
 public:
  // The error reporter receives the host's description and the exception's message.
  using ErrorReporter = std::function<void(const std::string& what)>;

  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  void SetErrorReporter(ErrorReporter reporter) { reportError_ = std::move(reporter); }

  // Starts a routine on a host (may be nullptr for host-less engine routines); it runs at
  // once up to its first wait. The handle of one that ended inside the call is no longer
  // running (IsRunning is false); an empty routine gives an empty handle.
  RoutineHandle Start(Routine routine, const void* host);
  // Stops one routine and the routines it waits on. Unknown or ended handles are ignored.
  void Stop(RoutineHandle handle);
  // Stops every routine started on this host.
  void StopAll(const void* host);
  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const;

  // Resumes every routine whose wait is over; routines started during the pass wait for the next.
  void Tick();

  // Used by the awaitables.
  void WaitFrame(uint64_t taskId);
  void WaitGameSeconds(uint64_t taskId, float seconds);
  void WaitRealSeconds(uint64_t taskId, float seconds);
  // Starts child as a routine awaited by parent; false if the child ended at once.
  bool StartChild(Routine::Handle child, uint64_t parentId, uint64_t* childId);
  // Makes parent wait for an already running routine; false if it has ended.
  bool WaitFor(uint64_t parentId, RoutineHandle target);

 private:
  enum class Wait { None, Frame, GameSeconds, RealSeconds, Routine };
  struct Task {
    uint64_t id = 0;
    Routine::Handle frame;
    const void* host = nullptr;
    Wait wait = Wait::None;
    int64_t waitFrame = 0;          // frame in which the wait began
    double until = 0.0;             // for timed waits
    uint64_t waitingOn = 0;         // routine this one waits for
    bool ownsWaited = false;        // that routine was started by this one as its child
    std::vector<uint64_t> waiters;  // routines waiting for this one
    bool running = false;
    bool stopRequested = false;
    bool dead = false;
  };

  Task* Find(uint64_t id);
  const Task* Find(uint64_t id) const;
  // The task of a routine that is suspending: nearly always the one running right now.
  Task* Suspending(uint64_t id) { return current_ && current_->id == id ? current_ : Find(id); }
  uint64_t Register(Routine::Handle frame, const void* host);
  void Resume(uint64_t id);
  void Resume(Task& task);
  void Finish(Task& task, bool resumeWaiters);
  void Kill(uint64_t id);
  bool Ready(const Task& task) const;
  void Compact();

  const Time& time_;
  ErrorReporter reportError_;
  std::vector<std::unique_ptr<Task>> tasks_;  // sorted by id (ids only grow)
  std::vector<uint64_t> ids_;                 // tasks_[i]->id, flat for the handle lookups
  Task* current_ = nullptr;                   // the routine running now (innermost)
  uint64_t nextId_ = 1;
  int tickDepth_ = 0;
  bool needsCompaction_ = false;
};

}  // namespace Engine
