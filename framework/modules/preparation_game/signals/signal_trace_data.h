#pragma once

// Trace form of the start-up pipeline signals, found by the signal bus through
// argument-dependent lookup (see game/signals/signal_trace_data.h for the game's own).

#include <nlohmann/json.hpp>

#include "framework/modules/preparation_game/signals/preparation_signals.h"

namespace TessarinFramework::Modules::PreparationGame {

// {"PercentProgress": p, "StatusMessage": s, "IsCompleted": b, "HasError": b}
nlohmann::json TraceData(const PreparationStatusSignal& signal);
// {}
nlohmann::json TraceData(const PreparationCompletedSignal& signal);
// {}
nlohmann::json TraceData(const PreparationFailedSignal& signal);

}  // namespace TessarinFramework::Modules::PreparationGame
