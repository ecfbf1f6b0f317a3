#pragma once
// CarBuildSignal: a presentation scene is about to show a car.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// A presentation scene without a race is about to show a car.
class CarBuildSignal {};

// Trace form {}; declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const CarBuildSignal& signal);

}  // namespace TessarinFramework::Game::Signals
