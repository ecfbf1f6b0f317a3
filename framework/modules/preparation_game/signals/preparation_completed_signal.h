#pragma once
// PreparationCompletedSignal: the start-up pipeline has finished with every step done.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Modules::PreparationGame {

// Every step of the start-up pipeline has succeeded.
class PreparationCompletedSignal {};

// Trace form {}; declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const PreparationCompletedSignal& signal);

}  // namespace TessarinFramework::Modules::PreparationGame
