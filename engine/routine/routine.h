#pragma once
// Routines: operations that run across frames, written as C++20 coroutines.
//
//   Routine Blinking() {
//     for (;;) { Toggle(); co_await WaitSeconds(0.5f); }
//   }
//   handle = StartRoutine(Blinking());   // runs at once, inside this call, up to its first wait
//
// Waits: co_await NextFrame(); WaitSeconds(s) (game time); WaitRealSeconds(s) (real time);
// co_await AnotherRoutine() or co_await handle (until that routine ends).
//
// Ownership: a Routine owns its coroutine frame until it is started; from then on the
// RoutineScheduler owns it. Stopping a routine destroys its frame, and the frames of the
// routines it is waiting on. A routine stopped while it is running (it stops itself, or
// deactivates its own host) is destroyed as soon as it next suspends.
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/routine/coroutine_compat.h"

namespace Engine {

class RoutineScheduler;
class Component;

// A value handle on a started routine; ask the scheduler or its host whether it still runs.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;  // set when the routine is started
    uint64_t taskId = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  // Gives up ownership of the frame (to the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

  // co_await on a routine object starts it as a child and waits until it ends.
  struct ChildAwaiter {
    Handle child;
    RoutineScheduler* scheduler = nullptr;
    uint64_t childId = 0;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Waits for the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for seconds of game time (scaled).
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for seconds of real time (unaffected by the time scale).
struct WaitRealSeconds {
  explicit WaitRealSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until an already started routine ends (at once if it has ended).
struct WaitRoutine {
  explicit WaitRoutine(RoutineHandle h) : target(h) {}
  RoutineHandle target;
  bool await_ready() const noexcept { return !target; }
  bool await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline WaitRoutine operator co_await(RoutineHandle h) { return WaitRoutine(h); }

}  // namespace Engine
