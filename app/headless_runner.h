#pragma once
// Runs a World with a fixed frame time until a stop condition holds.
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

// Without --frames, --seconds or --until a run ends when the game quits, or after this.
inline constexpr double kDefaultMaxSeconds = 3600.0;

// Steps the world; returns the exit code. Prints the summary line to standard output.
int RunHeadless(Engine::World& world, const RacerOptions& options, const RunObserver& observer);

// True once the --until condition holds.
bool UntilReached(const RacerOptions& options, const RunObserver& observer);

}  // namespace Racer
