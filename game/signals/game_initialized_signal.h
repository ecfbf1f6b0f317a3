#pragma once
// GameInitializedSignal: start-up is over.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// Start-up is over: the loading screen has been unloaded.
class GameInitializedSignal {};

// Trace form {}; declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const GameInitializedSignal& signal);

}  // namespace TessarinFramework::Game::Signals
