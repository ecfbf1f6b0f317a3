#pragma once

// Trace form of the start-up pipeline signals: declared beside each signal (see
// game/signals/signal_trace_data.h for why) and defined in signal_trace_data.cpp.
// Include this header where TraceData is called (the installer that declares the signals,
// tools, tests); files that only fire or subscribe include preparation_signals.h.

#include <nlohmann/json.hpp>

#include "framework/modules/preparation_game/signals/preparation_signals.h"
