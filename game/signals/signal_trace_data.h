#pragma once

// Trace form of the game signals. Each signal header declares its own
// `nlohmann::json TraceData(const XSignal&)`, which returns the signal's properties as a JSON
// object keyed by property name ({} for signals without properties). The signal bus looks the
// function up by argument-dependent lookup when a signal is declared and keeps it for every
// later fire; the declarations sit beside the signals rather than here so that a declaration
// finds it whichever headers its file included (a lookup that failed would silently trace {}).
// The definitions are in signal_trace_data.cpp.
// Include this header where TraceData is called: the installer that declares the signals,
// tools and tests. It brings the full <nlohmann/json.hpp>; files that only fire or subscribe
// include the signal headers (or game_signals.h) instead.

#include <nlohmann/json.hpp>

#include "game/signals/game_signals.h"
