#pragma once
// PreparationFailedSignal: a step of the start-up pipeline has failed.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Modules::PreparationGame {

// A step of the start-up pipeline has reported failure.
class PreparationFailedSignal {};

// Trace form {}; declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const PreparationFailedSignal& signal);

}  // namespace TessarinFramework::Modules::PreparationGame
