#pragma once
// CarBuildedSignal: the car-building animation has ended.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// The car-building animation has ended.
class CarBuildedSignal {};

// Trace form {}; declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const CarBuildedSignal& signal);

}  // namespace TessarinFramework::Game::Signals
