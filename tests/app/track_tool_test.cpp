// `racer track`: generated levels race to the end with the careful bot, the tool's files
// and exit codes.
#include "app/track_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "app/plain_text.h"
#include "app/sim.h"
#include "game/content/generated_tracks.h"
#include "game/content/track_generator.h"
#include "game/daily/daily_calendar.h"
#include "run_racer.h"
#include "support/sample.h"

namespace {

namespace fs = std::filesystem;
using RacerTesting::RunRacer;

// A copy of the game's content in a folder of the test's own, removed at the end.
struct ContentCopy {
  ContentCopy() {
    std::random_device entropy;
    path = fs::temp_directory_path() / ("racer-track-test-" + std::to_string(entropy()));
    fs::copy(RACER_CONTENT_DIR, path, fs::copy_options::recursive);
  }
  ~ContentCopy() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// The level numbers that play the race scenes "Level<k>Scene" in the first loop of the level
// order, by scene.
std::map<std::string, int> RaceLevels(const fs::path& content) {
  std::ifstream in(content / "settings" / "GameSettings.json");
  const nlohmann::json order = nlohmann::json::parse(in).at("genericSettings").at("TODO_OrderScenes");
  std::map<std::string, int> levels;
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string scene = order[i].at("NameScene");
    if (std::regex_match(scene, std::regex("Level[0-9]+Scene"))) levels.emplace(scene, static_cast<int>(i) + 1);
  }
  return levels;
}

// Every track of the generator's thousand seeds (the ones its own test checks) raced to the
// end by the careful bot, in shards that CTest runs side by side. A batch of tracks takes the
// places of the race scenes, one track each, and the levels that play them are raced. Under
// the sanitizers, where a race takes about ten seconds, each shard races its first track.
constexpr uint64_t kRaceShards = 8;

class GeneratedTracksRace : public testing::TestWithParam<uint64_t> {};

TEST_P(GeneratedTracksRace, ToTheEndWithTheCarefulBotAndNoFailedTurn) {
  namespace Content = TessarinFramework::Game::Content;
  ContentCopy content;
  const std::map<std::string, int> levels = RaceLevels(content.path);
  ASSERT_GE(levels.size(), 6u);
  const uint64_t perShard = Content::Testing::kGeneratedSeeds / kRaceShards;
  const uint64_t first = GetParam() * perShard + 1;
  const uint64_t last = first + Engine::Testing::Sample<uint64_t>(perShard, 1) - 1;
  Racer::SimOptions options;
  options.jobs = 2;
  std::vector<Racer::SimRace> races;
  std::map<int, uint64_t> seedOfLevel;
  for (uint64_t seed = first; seed <= last; ++seed) {
    const auto& [scene, level] = *std::next(levels.begin(), static_cast<long>(races.size()));
    std::ofstream(content.path / "levels" / (scene + ".json"))
        << Content::GenerateTrack(Content::Testing::ParamsOfSeed(seed)).ToText();
    races.push_back({level, scene, 1, "careful"});
    seedOfLevel[level] = seed;
    if (races.size() < levels.size() && seed < last) continue;
    for (const Racer::SimRun& run : Racer::RunSimRaces(races, options, content.path, false)) {
      SCOPED_TRACE("seed " + std::to_string(seedOfLevel[run.race.level]) + " as level " +
                   std::to_string(run.race.level));
      EXPECT_TRUE(run.completed);
      EXPECT_EQ(run.failures, 0);
    }
    races.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, GeneratedTracksRace, testing::Range<uint64_t>(0, kRaceShards));

TEST(TrackToolTest, NewWritesAValidLevelAndShowDrawsIt) {
  ContentCopy content;
  const fs::path level = content.path / "levels" / "Level1Scene.json", png = content.path / "top.png";
  const auto made = RunRacer("track new --seed 5 --theme snow --length 500 --turns 5 --out " + level.string());
  ASSERT_EQ(made.exitCode, 0) << made.out;
  EXPECT_NE(made.out.find("theme snow"), std::string::npos) << made.out;
  EXPECT_EQ(RunRacer("--validate --content " + content.path.string()).exitCode, 0);
  const auto shown = RunRacer("track show " + level.string() + " --png " + png.string() + " --size 300");
  ASSERT_EQ(shown.exitCode, 0) << shown.out;
  std::ifstream file(png, std::ios::binary);
  char signature[4] = {};
  file.read(signature, 4);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

// The day's track from the date alone, the same whether written to a file or printed, and
// a level the game's whole content check takes.
TEST(TrackToolTest, NewDailyWritesTheDaysLevel) {
  ContentCopy content;
  const fs::path level = content.path / "levels" / "Level1Scene.json";
  const auto made = RunRacer("track new --daily 2027-01-02 --out " + level.string());
  ASSERT_EQ(made.exitCode, 0) << made.out;
  EXPECT_NE(made.out.find("daily 2027-01-02, theme " + std::string(TessarinFramework::Game::Daily::DailyTheme(
                                                           *TessarinFramework::Game::Daily::ParseDate("2027-01-02")))),
            std::string::npos)
      << made.out;
  std::ifstream file(level, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto printed = RunRacer("track new --daily 2027-01-02");
  ASSERT_EQ(printed.exitCode, 0);
  EXPECT_EQ(printed.out, written);
  EXPECT_NE(RunRacer("track new --daily 2027-01-03").out, written);
  EXPECT_EQ(RunRacer("--validate --content " + content.path.string()).exitCode, 0);
}

TEST(TrackToolTest, BadCommandLinesAndFilesSayWhatIsWrong) {
  struct Case {
    std::string args;
    int exitCode;
    std::string fragment;
  };
  const Case cases[] = {
      {"track", 2, "expected new, show or tune"},
      {"track new --out x.json", 2, "--seed"},
      {"track new --seed x --out x.json", 2, "--seed"},
      {"track new --seed 1 --theme moon --out x.json", 2, "--theme"},
      {"track new --seed 1 --turns 99 --out x.json", 2, "--turns"},
      {"track new --seed 1 --out /no/such/folder/x.json", 1, "cannot be written"},
      {"track new --daily 2027-02-29", 2, "--daily: expected a date YYYY-MM-DD"},
      {"track new --daily tomorrow", 2, "got 'tomorrow'"},
      {"track new --daily 2027-01-02 --seed 4", 2, "--seed cannot be given with it"},
      {"track new --daily 2027-01-02 --out /no/such/folder/x.json", 1, "cannot be written"},
      {"track show", 2, "--png"},
      {"track show /no/such/level.json --png x.png", 3, "level.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto result = RunRacer(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
    EXPECT_NE(result.out.find(c.fragment), std::string::npos) << result.out;
  }
}

}  // namespace

namespace {

// Tunes three levels of a content copy to their own targets on a few seeds; each then wins
// within three points of its target on those seeds, and only the level's own knobs moved.
TEST(TrackTuneTest, ReachesItsTargetOnThreeLevels) {
  ContentCopy content;
  struct Case {
    const char* scene;
    int level;
    double target;
  };
  const Case cases[] = {{"Level2Scene", 4, 75.0}, {"Level9Scene", 12, 85.0}, {"Level20Scene", 23, 45.0}};
  const std::string untouched = Racer::ReadWholeFile(content.path / "levels" / "Level1Scene.json").value_or("");
  // The sanitizer build tunes the first level only: each tune races a few hundred times.
  for (const Case& c : std::span(cases).first(Engine::Testing::Sample<size_t>(std::size(cases), 1))) {
    SCOPED_TRACE(c.scene);
    const fs::path file = content.path / "levels" / (std::string(c.scene) + ".json");
    const auto tuned = RunRacer("track tune " + file.string() + " --target-win-rate " + std::to_string(c.target) +
                                " --seeds 1-24 --jobs 8");
    EXPECT_EQ(tuned.exitCode, 0) << tuned.out;
    EXPECT_NE(tuned.out.find("GameSettings.json"), std::string::npos) << "no change named its file:\n" << tuned.out;
    std::vector<Racer::SimRace> races;
    for (uint64_t seed = 1; seed <= 24; ++seed) races.push_back({c.level, c.scene, seed, "human"});
    Racer::SimOptions options;
    options.jobs = 8;
    int wins = 0;
    for (const Racer::SimRun& run : Racer::RunSimRaces(races, options, content.path, false))
      wins += run.completed && run.place == 1 ? 1 : 0;
    EXPECT_NEAR(100.0 * wins / 24.0, c.target, 3.0);
  }
  EXPECT_EQ(Racer::ReadWholeFile(content.path / "levels" / "Level1Scene.json").value_or(""), untouched);
  const auto bad = RunRacer("track tune " + (content.path / "levels" / "Level1Scene.json").string());
  EXPECT_EQ(bad.exitCode, 2) << bad.out;
  EXPECT_NE(bad.out.find("--target-win-rate"), std::string::npos) << bad.out;
}

}  // namespace
