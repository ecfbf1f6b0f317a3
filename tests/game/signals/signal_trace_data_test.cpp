/*
 * Checks the JSON that TraceData builds for the game signals. Signals with properties must give an
 * object keyed by property name, and signals without properties must give an empty object. A last
 * case changes a signal through its setters, to show that the trace reads the current values and
 * not those passed to the constructor.
 */
#include "game/signals/signal_trace_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TessarinFramework::Game::Signals;

// The bus calls TraceData unqualified from its own namespace; this helper does the same, so
// the test fails to compile if argument-dependent lookup cannot find the overloads.
template <class Signal>
nlohmann::json TraceOf(const Signal& signal) {
  return TraceData(signal);
}

// Holds both sides as JSON, so one loop can compare signals of different types and name the
// failing one.
struct TraceCase {
  const char* name;
  nlohmann::json actual;
  nlohmann::json expected;
};

TEST(SignalTraceData, GivesEachPropertyByName) {
  // In nlohmann::json a braced list becomes an object only when its elements are all pairs that
  // start with a string. So {{"LevelNumber", 3}} is an object, while {"Player", "Red", "Blue"} is
  // an array.
  const std::vector<TraceCase> cases = {
      {"LevelLoading", TraceOf(LevelLoadingSignal(3)), {{"LevelNumber", 3}}},
      {"LevelLoaded", TraceOf(LevelLoadedSignal(7)), {{"LevelNumber", 7}}},
      {"Continue", TraceOf(ContinueSignal(true, false)), {{"IsFinish", true}, {"IsCollectProgress", false}}},
      {"RaceCountdown", TraceOf(RaceCountdownSignal(2.0f)), {{"Countdown", 2.0}}},
      {"CircleComplete", TraceOf(CircleCompleteSignal(false, 4)), {{"IsPlayer", false}, {"Number", 4}}},
      {"PlayerChangedPlace", TraceOf(PlayerChangedPlaceSignal(2)), {{"PlaceNumber", 2}}},
      {"LevelCompleted",
       TraceOf(LevelCompletedSignal(true, 1, {"Player", "Red", "Blue"}, 5)),
       {{"IsPlayerWin", true}, {"PlayerPlace", 1}, {"LeadersList", {"Player", "Red", "Blue"}}, {"LevelNumber", 5}}},
      // An empty leader list stays a list, so trace readers never meet null there.
      {"LevelCompleted empty",
       TraceOf(LevelCompletedSignal()),
       {{"IsPlayerWin", false}, {"PlayerPlace", 0}, {"LeadersList", nlohmann::json::array()}, {"LevelNumber", 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(SignalTraceData, SignalsWithoutPropertiesGiveAnEmptyObject) {
  // The expected value is spelled json::object() because a default-constructed json is null, and
  // null does not equal an empty object.
  const std::vector<TraceCase> cases = {
      {"GameInitialized", TraceOf(GameInitializedSignal{}), nlohmann::json::object()},
      {"CarBuild", TraceOf(CarBuildSignal{}), nlohmann::json::object()},
      {"CarBuilded", TraceOf(CarBuildedSignal{}), nlohmann::json::object()},
      {"RaceStart", TraceOf(RaceStartSignal{}), nlohmann::json::object()},
      {"CarReset", TraceOf(CarResetSignal{}), nlohmann::json::object()},
      {"CarFail", TraceOf(CarFailSignal{}), nlohmann::json::object()},
  };
  for (const auto& c : cases) {
    // Prints the JSON that was produced, which tells null from a wrongly filled object when a case
    // fails.
    EXPECT_TRUE(c.actual.is_object()) << c.name << ": " << c.actual.dump();
    EXPECT_EQ(c.actual, c.expected) << c.name;
  }
}

TEST(SignalTraceData, FollowsSetters) {
  // The starting values all differ from those set below, so a setter that did nothing would leave
  // a visible old value.
  LevelCompletedSignal signal(false, 3, {"A"}, 1);
  signal.SetIsPlayerWin(true);
  signal.SetPlayerPlace(2);
  signal.SetLeadersList({"B", "Player"});
  signal.SetLevelNumber(9);
  EXPECT_EQ(TraceOf(signal),
            (nlohmann::json{
                {"IsPlayerWin", true}, {"PlayerPlace", 2}, {"LeadersList", {"B", "Player"}}, {"LevelNumber", 9}}));
}

}  // namespace
