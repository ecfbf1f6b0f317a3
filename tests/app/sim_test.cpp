// The race simulator: its lists and errors, results that do not depend on how many threads
// ran them, and the files it writes.
#include "app/sim.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Racer::SimOptions;

TEST(SimOptionsTest, ListsAndTheirErrors) {
  struct Case {
    std::vector<std::string> args;
    std::vector<int> levels;  // expected --levels, empty: none given or an error
    std::string error;        // a fragment of the error, empty: parses
  };
  const Case cases[] = {
      {{"--levels", "3-4,7"}, {3, 4, 7}, ""},
      {{"--levels", "9,3-4,4"}, {9, 3, 4}, ""},
      {{"--levels", "5"}, {5}, ""},
      {{"--levels", "4-3"}, {}, "--levels"},
      {{"--levels", "0-2"}, {}, "--levels"},
      {{"--levels", "3,"}, {}, "--levels"},
      {{"--levels", "a"}, {}, "--levels"},
      {{"--seeds", "1-x"}, {}, "--seeds"},
      {{"--bot", "wild"}, {}, "--bot"},
      {{"--jobs", "0"}, {}, "--jobs"},
      {{"--remote", "=1"}, {}, "--remote"},
      {{"--json"}, {}, "needs a value"},
      {{"--frames", "3"}, {}, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto parsed = Racer::ParseSimOptions(c.args);
    if (!c.error.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
      const std::string& message = std::get<std::string>(parsed);
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed)) << std::get<std::string>(parsed);
    ASSERT_TRUE(std::get<SimOptions>(parsed).levels);
    EXPECT_EQ(*std::get<SimOptions>(parsed).levels, c.levels);
  }
  const SimOptions defaults = std::get<SimOptions>(Racer::ParseSimOptions({}));
  EXPECT_FALSE(defaults.levels);
  EXPECT_EQ(defaults.seeds.size(), 100u);
  EXPECT_EQ(defaults.bots, std::vector<std::string>{"human"});
  EXPECT_EQ(std::get<SimOptions>(Racer::ParseSimOptions({"--bot", "all"})).bots.size(), 3u);
}

// The same races on one thread and on four give the same files, byte for byte: every race
// owns its World, its random numbers and its store.
TEST(SimRunTest, ResultsDoNotDependOnTheNumberOfThreads) {
  std::vector<Racer::SimRace> races;
  for (const char* bot : {"human", "careful"})
    for (uint64_t seed = 1; seed <= 3; ++seed) races.push_back({3, "Level1Scene", seed, bot});
  SimOptions one, four;
  one.jobs = 1;
  four.jobs = 4;
  // Four threads first, while nothing has been looked up yet: the lookups' per-class tables
  // are then built by several Worlds at once.
  const auto runsFour = Racer::RunSimRaces(races, four, RACER_CONTENT_DIR, false);
  const auto runsOne = Racer::RunSimRaces(races, one, RACER_CONTENT_DIR, false);
  const std::string json = Racer::SimJson(runsOne, Racer::Summarise(runsOne));
  EXPECT_EQ(Racer::SimJson(runsFour, Racer::Summarise(runsFour)), json);

  // Every race of the real content completes, and the careful bot never fails a turn.
  for (const Racer::SimRun& run : runsOne) {
    SCOPED_TRACE(run.race.bot + " seed " + std::to_string(run.race.seed));
    EXPECT_TRUE(run.completed);
    EXPECT_GE(run.place, 1);
    EXPECT_LE(run.place, 3);
    EXPECT_EQ(run.leaders.size(), 3u);
    EXPECT_GT(run.raceTime, 30.0);
    if (run.race.bot == "careful") {
      EXPECT_EQ(run.failures, 0);
    }
  }
  // Seeds give different races to the human bot.
  EXPECT_NE(runsOne[0].raceTime, runsOne[1].raceTime);
}

TEST(SimReportTest, TheFilesHoldEveryRunAndEveryLevel) {
  std::vector<Racer::SimRun> runs(3);
  runs[0].race = {3, "Level1Scene", 1, "human"};
  runs[0].completed = true;
  runs[0].place = 1;
  runs[0].raceTime = 80.0;
  runs[0].leaders = {"Player 1", "Josh", "Stacy"};
  runs[0].computerFinishes = {{"Josh", 81.0}, {"Stacy", 84.0}};
  runs[1] = runs[0];
  runs[1].race.seed = 2;
  runs[1].place = 2;
  runs[1].computerFinishes = {{"Josh", 78.0}, {"Stacy", 90.0}};
  runs[2].race = {4, "Level2Scene", 1, "hold"};  // ran out of time
  const auto levels = Racer::Summarise(runs);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].races, 2);
  EXPECT_EQ(levels[0].wins, 1);
  EXPECT_DOUBLE_EQ(levels[0].winRate, 0.5);
  EXPECT_DOUBLE_EQ(levels[0].computerFinishSpread, 3.0);  // Josh varies by 3 s, Stacy by 6 s
  EXPECT_EQ(levels[1].notCompleted, 1);

  const nlohmann::json doc = nlohmann::json::parse(Racer::SimJson(runs, levels));
  ASSERT_EQ(doc["runs"].size(), 3u);
  for (const char* key :
       {"level", "scene", "seed", "bot", "place", "failures", "computerFailures", "raceTime", "leaders", "completed"})
    EXPECT_TRUE(doc["runs"][0].contains(key)) << key;
  for (const char* key : {"level", "scene", "bot", "races", "wins", "winRate", "meanFailures", "computerFailureRate",
                          "computerFinishSpread"})
    EXPECT_TRUE(doc["levels"][0].contains(key)) << key;
  EXPECT_FALSE(doc["runs"][2]["completed"].get<bool>());

  const std::string csv = Racer::SimCsv(runs);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  EXPECT_NE(csv.find("3,Level1Scene,2,human,1,2,"), std::string::npos) << csv;

  const std::string svg = Racer::SimSvg(levels);
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("human bot"), std::string::npos);
  EXPECT_NE(svg.find("hold bot"), std::string::npos);
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n') > 5, true);

  const std::string table = Racer::SimTable(levels);
  EXPECT_NE(table.find("Level2Scene"), std::string::npos);
  EXPECT_NE(table.find("1 not completed"), std::string::npos) << table;
}

}  // namespace
