/*
 * Turns each game signal into a JSON object for the trace, one overload per signal type, reading
 * only the signal it is given. The nested braces matter: nlohmann::json reads a list as an object
 * when every entry is a pair starting with a string, so level 3 gives {"LevelNumber":3}.
 */
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game::Signals {

nlohmann::json TraceData(const LevelLoadingSignal& signal) { return {{"LevelNumber", signal.LevelNumber()}}; }

nlohmann::json TraceData(const LevelLoadedSignal& signal) { return {{"LevelNumber", signal.LevelNumber()}}; }

// An explicit object() is needed, because returning {} would give null rather than an empty
// object.
nlohmann::json TraceData(const GameInitializedSignal&) { return nlohmann::json::object(); }

nlohmann::json TraceData(const ContinueSignal& signal) {
  return {{"IsFinish", signal.IsFinish()}, {"IsCollectProgress", signal.IsCollectProgress()}};
}

nlohmann::json TraceData(const CarBuildSignal&) { return nlohmann::json::object(); }

nlohmann::json TraceData(const CarBuildedSignal&) { return nlohmann::json::object(); }

// The float is stored as a double, so 0.1f traces as 0.10000000149011612.
nlohmann::json TraceData(const RaceCountdownSignal& signal) { return {{"Countdown", signal.Countdown()}}; }

nlohmann::json TraceData(const RaceStartSignal&) { return nlohmann::json::object(); }

nlohmann::json TraceData(const CircleCompleteSignal& signal) {
  return {{"IsPlayer", signal.IsPlayer()}, {"Number", signal.Number()}};
}

nlohmann::json TraceData(const LevelCompletedSignal& signal) {
  // The names become a JSON array in the same order, [] when there are none.
  return {{"IsPlayerWin", signal.IsPlayerWin()},
          {"PlayerPlace", signal.PlayerPlace()},
          {"LeadersList", signal.LeadersList()},
          {"LevelNumber", signal.LevelNumber()}};
}

nlohmann::json TraceData(const PlayerChangedPlaceSignal& signal) { return {{"PlaceNumber", signal.PlaceNumber()}}; }

nlohmann::json TraceData(const CarResetSignal&) { return nlohmann::json::object(); }

nlohmann::json TraceData(const CarFailSignal&) { return nlohmann::json::object(); }

}  // namespace TessarinFramework::Game::Signals
