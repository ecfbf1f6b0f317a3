#pragma once
// CarFailSignal: the player's car has left the track.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// The player's car has left the track in a turn.
class CarFailSignal {};

// Trace form {}; declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const CarFailSignal& signal);

}  // namespace TessarinFramework::Game::Signals
