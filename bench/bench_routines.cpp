// Resuming a routine that waits one frame: many routines, each `co_await NextFrame()` in
// a loop, one routine pass per frame; the time per resume. The baseline resumes bare
// coroutine handles that suspend unconditionally, the least any scheduler can do.
//
// Goal: at most 50 ns per routine resume.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "engine/core/time.h"
#include "engine/routine/coroutine_compat.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_scheduler.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
const std::vector<int64_t> kCounts{1000, 10000};

Engine::Routine EveryFrame(long& ticks) {
  for (;;) {
    co_await Engine::NextFrame();
    ++ticks;
  }
}

void RoutinePass(benchmark::State& state) {
  Engine::Time time;
  long ticks = 0;
  {
    Engine::RoutineScheduler scheduler(time);
    for (int64_t i = 0; i < state.range(0); ++i) scheduler.Start(EveryFrame(ticks), nullptr);
    for (auto _ : state) {
      time.BeginFrame(kFrame);
      scheduler.Tick();
    }
  }
  benchmark::DoNotOptimize(ticks);
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A coroutine with nothing around it: resume, count, suspend.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return Bare{Handle::from_promise(*this)}; }
    Engine::coro::suspend_always initial_suspend() noexcept { return {}; }
    Engine::coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  using Handle = Engine::coro::coroutine_handle<promise_type>;
  Handle handle;
};

Bare BareEveryFrame(long& ticks) {
  for (;;) {
    co_await Engine::coro::suspend_always{};
    ++ticks;
  }
}

void BareResume(benchmark::State& state) {
  long ticks = 0;
  std::vector<Bare::Handle> handles;
  for (int64_t i = 0; i < state.range(0); ++i) handles.push_back(BareEveryFrame(ticks).handle);
  for (auto _ : state)
    for (auto h : handles) h.resume();
  for (auto h : handles) h.destroy();
  benchmark::DoNotOptimize(ticks);
}

}  // namespace

// On a busy machine run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
int main(int argc, char** argv) {
  for (int64_t n : kCounts) {
    benchmark::RegisterBenchmark("RoutinePass", RoutinePass)->Arg(n)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BareResume", BareResume)->Arg(n)->Unit(benchmark::kMicrosecond);
  }
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter& r) {
    std::printf("%-10s %16s %17s %14s\n", "routines", "engine ns/resume", "bare ns/resume", "engine/bare");
    for (int64_t n : kCounts) {
      const std::string arg = "/" + std::to_string(n);
      const double engine = r.Ns("RoutinePass" + arg) / static_cast<double>(n);
      const double bare = r.Ns("BareResume" + arg) / static_cast<double>(n);
      if (engine <= 0 || bare <= 0) continue;
      std::printf("%-10lld %16.2f %17.2f %13.2fx\n", static_cast<long long>(n), engine, bare, engine / bare);
    }
    std::printf("goal: engine <= 50 ns per routine resume\n");
  });
}
