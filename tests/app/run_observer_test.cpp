/*
 * Feeds hand-written trace records to a RunObserver and checks the summary line and signal counts
 * it derives from them. Records go in through Observe in time order, and Summary then takes the
 * frame count and game time from the caller. A finished race decides the summary's form; before
 * that it falls back to frames, time and any level seen.
 */
#include "app/run_observer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace Racer {
namespace {

nlohmann::json Signal(const char* name, double time, nlohmann::json data = nlohmann::json::object()) {
  return {{"frame", 1}, {"time", time}, {"signal", name}, {"data", std::move(data)}};
}

TEST(RunObserver, SummarisesTheLastFinishedRaceEvenAfterTheNextLevelLoads) {
  RunObserver observer;
  const nlohmann::json records[] = {
      Signal("LevelLoadingSignal", 0, {{"LevelNumber", 3}}),
      Signal("RaceStartSignal", 3),
      Signal("CircleCompleteSignal", 4, {{"IsPlayer", true}, {"Number", 1}}),
      Signal("CircleCompleteSignal", 5, {{"IsPlayer", false}, {"Number", 1}}),
      Signal("CarFailSignal", 9),
      Signal("CircleCompleteSignal", 20, {{"IsPlayer", true}, {"Number", 2}}),
      Signal("CircleCompleteSignal", 40, {{"IsPlayer", true}, {"Number", 3}}),
      Signal("CircleCompleteSignal", 60.5, {{"IsPlayer", true}, {"Number", 4}}),
      Signal("LevelCompletedSignal", 60.5,
             {{"IsPlayerWin", true},
              {"PlayerPlace", 2},
              {"LeadersList", {"Josh", "Player 1", "Stacy"}},
              {"LevelNumber", 3}}),
      Signal("LevelLoadingSignal", 70, {{"LevelNumber", 4}}),
      Signal("LevelLoadedSignal", 71, {{"LevelNumber", 4}}),
  };
  for (const auto& record : records) observer.Observe(record);
  // The race time is 60.5 - 3 = 57.50 s. The player's four crossings give 3 laps, since the first
  // only starts the race. Level 4 has loaded since, yet level 3 is reported.
  EXPECT_EQ(observer.Summary(100, 71.0),
            "racer: level 3, place 2, leaders [Josh, Player 1, Stacy], laps 3, failures 1, race time 57.50 s");
  EXPECT_EQ(observer.Count("LevelLoadingSignal"), 2);
  // Counts the computer car's crossing too, unlike the laps.
  EXPECT_EQ(observer.Count("CircleCompleteSignal"), 5);
  EXPECT_EQ(observer.Count("NeverFired"), 0);
}

TEST(RunObserver, WithoutAFinishedRaceSaysFramesTimeAndLevel) {
  RunObserver observer;
  observer.Observe({{"sdk", "ReportLevelStarted"}, {"args", {1}}});  // not a signal: ignored
  EXPECT_EQ(observer.Summary(10, 0.5), "racer: 10 frames, 0.50 s of game time");
  observer.Observe(Signal("LevelLoadingSignal", 0, {{"LevelNumber", 2}}));
  EXPECT_EQ(observer.Summary(10, 0.5), "racer: 10 frames, 0.50 s of game time, level 2");
}

}  // namespace
}  // namespace Racer
