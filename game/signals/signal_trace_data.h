#pragma once

// Trace form of the game signals: each function returns the signal's properties as a JSON
// object keyed by property name ({} for signals without properties). The signal bus finds
// them by argument-dependent lookup when it writes a fired signal to the trace, so they
// live in the signals' own namespace; include this header where the bus is instantiated.

#include <nlohmann/json.hpp>

#include "game/signals/game_signals.h"

namespace TessarinFramework::Game::Signals {

// {"LevelNumber": n}
nlohmann::json TraceData(const LevelLoadingSignal& signal);
// {"LevelNumber": n}
nlohmann::json TraceData(const LevelLoadedSignal& signal);
// {}
nlohmann::json TraceData(const GameInitializedSignal& signal);
// {"IsFinish": b, "IsCollectProgress": b}
nlohmann::json TraceData(const ContinueSignal& signal);
// {}
nlohmann::json TraceData(const CarBuildSignal& signal);
// {}
nlohmann::json TraceData(const CarBuildedSignal& signal);
// {"Countdown": seconds}
nlohmann::json TraceData(const RaceCountdownSignal& signal);
// {}
nlohmann::json TraceData(const RaceStartSignal& signal);
// {"IsPlayer": b, "Number": lap}
nlohmann::json TraceData(const CircleCompleteSignal& signal);
// {"IsPlayerWin": b, "PlayerPlace": n, "LeadersList": [names], "LevelNumber": n}
nlohmann::json TraceData(const LevelCompletedSignal& signal);
// {"PlaceNumber": n}
nlohmann::json TraceData(const PlayerChangedPlaceSignal& signal);
// {}
nlohmann::json TraceData(const CarResetSignal& signal);
// {}
nlohmann::json TraceData(const CarFailSignal& signal);

}  // namespace TessarinFramework::Game::Signals
