#pragma once
// Runs a World with a fixed frame time until a stop condition holds.
#include <cstdint>
#include <functional>

#include "app/options.h"

namespace Engine {
class World;
}

namespace Racer {

class RunObserver;

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitContent = 3;
inline constexpr int kExitUntilNotReached = 4;
// An output file (trace, replay, WAV, screenshot, the sim's tables) could not be written
// during or at the end of the run; its path was fine when the run started.
inline constexpr int kExitOutputFailed = 5;

// Without --frames, --seconds or --until a run ends when the game quits, or after this.
inline constexpr double kDefaultMaxSeconds = 3600.0;

// What a headless run may do differently frame by frame (a replay, a recording).
struct HeadlessFrameHooks {
  // The time step of the frame about to run (1 = the first); = options.dt
  std::function<float(int64_t frame)> frameTime;
  // Called after every World::Step.
  std::function<void(Engine::World&)> afterFrame;
};

// Steps the world; returns the exit code. Prints the summary line to standard output.
int RunHeadless(Engine::World& world, const RacerOptions& options, const RunObserver& observer,
                const HeadlessFrameHooks& hooks = {});

// True once the --until condition holds.
bool UntilReached(const RacerOptions& options, const RunObserver& observer);
// True once the run has as many frames as --frames asks for.
bool FramesReached(const RacerOptions& options, const Engine::World& world);
// The exit code of a run that has ended: the game's own when it quit, 4 (with a line on
// standard error) when --until never held, else 0.
int RunEndCode(const RacerOptions& options, const RunObserver& observer, const Engine::World& world);
// Writes the summary line of the run to standard output.
void PrintSummary(const Engine::World& world, const RunObserver& observer);

}  // namespace Racer
