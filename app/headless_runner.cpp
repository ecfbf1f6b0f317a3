#include "app/headless_runner.h"

#include <cstdio>

#include "app/run_observer.h"
#include "engine/core/world.h"

namespace Racer {

bool UntilReached(const RacerOptions& options, const RunObserver& observer) {
  return options.until && observer.Count(options.until->signal) >= options.until->count;
}

int RunHeadless(Engine::World& world, const RacerOptions& options, const RunObserver& observer) {
  const Engine::Time& time = world.GetTime();
  const double maxSeconds = options.seconds.value_or(kDefaultMaxSeconds);
  int exitCode = kExitOk;
  for (;;) {
    if (UntilReached(options, observer)) break;
    if (world.QuitRequested()) {
      exitCode = world.ExitCode();
      break;
    }
    const bool ended = options.frames ? time.FrameCount() >= *options.frames
                                      : time.TimeSinceStart() >= maxSeconds - 1e-9;
    if (ended) {
      if (options.until) {
        std::fprintf(stderr, "racer: %s did not fire %d time(s) before the run ended\n",
                     options.until->signal.c_str(), options.until->count);
        exitCode = kExitUntilNotReached;
      }
      break;
    }
    world.Step(static_cast<float>(options.dt));
  }
  std::printf("%s\n", observer.Summary(static_cast<long long>(time.FrameCount()), time.TimeSinceStart()).c_str());
  std::fflush(stdout);
  return exitCode;
}

}  // namespace Racer
