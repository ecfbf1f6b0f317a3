/*
 * Steps a world until a stop condition holds, then turns the way the run ended into an exit code
 * and one summary line. The conditions are asked before each step, so a run whose limit already
 * holds steps no frame. The windowed run shares these checks, which keeps both kinds of run ending
 * alike.
 */
#include "app/headless_runner.h"

#include <cstdio>

#include "app/run_observer.h"
#include "engine/core/world.h"

namespace Racer {

bool UntilReached(const RacerOptions& options, const RunObserver& observer) {
  return options.until && observer.Count(options.until->signal) >= options.until->count;
}

bool FramesReached(const RacerOptions& options, const Engine::World& world) {
  return options.frames && world.GetTime().FrameCount() >= *options.frames;
}

int RunEndCode(const RacerOptions& options, const RunObserver& observer, const Engine::World& world) {
  // Asked before the quit, so a game that quits on the frame that meets --until still ends with 0.
  if (UntilReached(options, observer)) return kExitOk;
  if (world.QuitRequested()) return world.ExitCode();
  if (options.until) {
    std::fprintf(stderr, "racer: %s did not fire %d time(s) before the run ended\n", options.until->signal.c_str(),
                 options.until->count);
    return kExitUntilNotReached;
  }
  return kExitOk;
}

void PrintSummary(const Engine::World& world, const RunObserver& observer) {
  const Engine::Time& time = world.GetTime();
  std::printf("%s\n", observer.Summary(static_cast<long long>(time.FrameCount()), time.TimeSinceStart()).c_str());
  std::fflush(stdout);
}

int RunHeadless(Engine::World& world, const RacerOptions& options, const RunObserver& observer,
                const HeadlessFrameHooks& hooks) {
  const Engine::Time& time = world.GetTime();
  const double maxSeconds = options.seconds.value_or(kDefaultMaxSeconds);
  // A frame limit replaces the time limit. The 1e-9 keeps rounding in the summed steps from adding
  // a frame.
  while (!UntilReached(options, observer) && !world.QuitRequested() && !FramesReached(options, world) &&
         (options.frames || time.RunTimeSinceStart() < maxSeconds - 1e-9)) {
    const float dt = hooks.frameTime ? hooks.frameTime(time.FrameCount() + 1) : static_cast<float>(options.dt);
    world.Step(dt);
    if (hooks.afterFrame) hooks.afterFrame(world);
  }
  const int exitCode = RunEndCode(options, observer, world);
  PrintSummary(world, observer);
  return exitCode;
}

}  // namespace Racer
