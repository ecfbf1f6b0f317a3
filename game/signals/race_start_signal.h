#pragma once
// RaceStartSignal: the countdown is over and the cars may drive.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// The countdown is over; the cars may drive.
class RaceStartSignal {};

// Trace form {}; declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const RaceStartSignal& signal);

}  // namespace TessarinFramework::Game::Signals
