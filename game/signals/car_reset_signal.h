#pragma once
// CarResetSignal: the player's car is back on the track.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// The player's car has been put back on the track after a failure.
class CarResetSignal {};

// Trace form {}; declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const CarResetSignal& signal);

}  // namespace TessarinFramework::Game::Signals
