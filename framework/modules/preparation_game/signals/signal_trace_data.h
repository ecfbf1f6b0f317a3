#pragma once

// Trace form of the start-up pipeline signals: declared beside each signal (see
// game/signals/signal_trace_data.h for why) and defined in signal_trace_data.cpp.
// Include this header to call TraceData directly (tools, tests).

#include <nlohmann/json.hpp>

#include "framework/modules/preparation_game/signals/preparation_signals.h"
