#pragma once

// Trace form of the game signals. Each signal header declares its own
// `nlohmann::json TraceData(const XSignal&)`, which returns the signal's properties as a JSON
// object keyed by property name ({} for signals without properties). The declarations sit
// beside the signals rather than here so that the signal bus, which looks the function up by
// argument-dependent lookup when it writes a fired signal to the trace, finds it in every
// file that fires a signal, whichever headers that file included; a lookup that failed in
// one file only would silently trace {} there. The definitions are in signal_trace_data.cpp.
// Include this header to call TraceData directly (tools, tests).

#include <nlohmann/json.hpp>

#include "game/signals/game_signals.h"
