// A whole race, headless, as `racer --headless --level N --bot careful --until
// LevelCompletedSignal` runs it: the game installed from the real content and booted, the
// careful bot on the player's car, frames of 1/60 s until LevelCompletedSignal, no window and
// no trace file. One iteration is one race from an empty world to the completed level.
//
// Speed: game seconds simulated per wall-clock second (game_x_realtime). Goal: 2,000 or more.
// game_x_cpu gives the same per second of the process's CPU time, for a busy machine;
// race_x_realtime the wall-clock rate from the level's LevelLoadedSignal on (without reading
// the content, booting and building the level).
// Memory: the process's peak resident set (getrusage ru_maxrss) after all races, printed in the
// summary. Goal: 64 MB or less.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"
#include "game/content/game_settings_asset.h"

namespace {

namespace Game = TessarinFramework::Game;

const std::filesystem::path kContent = RACER_CONTENT_DIR;
constexpr float kFrame = 1.f / 60.f;
constexpr int kMaxFrames = 60 * 600;
constexpr double kSpeedGoal = 2000.0;
constexpr double kMemoryGoalMb = 64.0;

// Peak resident set of the process so far, in MB.
double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// What one race took.
struct RaceRun {
  double gameSeconds = 0.0;      // from the empty world to LevelCompletedSignal (0: never completed)
  double raceGameSeconds = 0.0;  // from LevelLoadedSignal on (the level built and active)
  double raceWallSeconds = 0.0;
};

// One race from an empty world: content read and checked, boot, level load, race.
RaceRun RunRace(int level) {
  using Clock = std::chrono::steady_clock;
  Engine::WorldConfig config;
  config.log = std::make_shared<Engine::Log>();
  config.log->SetCapture(true);  // the bus's warnings stay off the console
  Engine::World world(config);
  Game::InstallGame(world, {.contentDir = kContent, .startLevel = level});
  world.GetInput().SetFeed(Game::MakeCarefulBotFeed(world));
  bool completed = false;
  RaceRun run;
  Clock::time_point loadedAt;
  world.AddTraceListener([&](const nlohmann::json& record) {
    const std::string signal = record.value("signal", "");
    if (signal == "LevelLoadedSignal") {
      loadedAt = Clock::now();
      run.raceGameSeconds = -record.value("time", 0.0);
    } else if (signal == "LevelCompletedSignal") {
      completed = true;
      run.raceWallSeconds = std::chrono::duration<double>(Clock::now() - loadedAt).count();
      run.raceGameSeconds += record.value("time", 0.0);
    }
  });
  Game::StartGame(world);
  for (int i = 0; i < kMaxFrames && !completed; ++i) world.Step(kFrame);
  if (!completed) {
    for (const std::string& line : config.log->Lines()) std::fprintf(stderr, "%s\n", line.c_str());
    return {};
  }
  run.gameSeconds = world.GetTime().TimeSinceStart();
  return run;
}

void WholeRace(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double gameSeconds = 0.0, cpuSeconds = 0.0, raceGame = 0.0, raceWall = 0.0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    const RaceRun run = RunRace(level);
    cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (run.gameSeconds <= 0.0) {
      state.SkipWithError("the race was not completed");
      return;
    }
    gameSeconds += run.gameSeconds;
    raceGame += run.raceGameSeconds;
    raceWall += run.raceWallSeconds;
  }
  state.counters["game_s"] = benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
  // Game seconds per wall-clock second (the goal), and per second of this process's CPU
  // time, which a machine busy with other work does not distort.
  state.counters["game_x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  if (cpuSeconds > 0.0) state.counters["game_x_cpu"] = benchmark::Counter(gameSeconds / cpuSeconds);
  // The same over the race alone, after the content was read and the level built.
  if (raceWall > 0.0) state.counters["race_x_realtime"] = benchmark::Counter(raceGame / raceWall);
}

// The numbers of the first race levels of the content's level order (levels whose scene is a
// level file; presentation levels end without a race).
std::vector<int> RaceLevels(size_t count) {
  const auto settings = Game::Settings::GameSettingsAsset::LoadFromFile(kContent / "settings" / "GameSettings.json");
  const auto& order = settings.genericSettings.TODO_OrderScenes;
  std::vector<int> levels;
  for (size_t i = 0; i < order.size() && levels.size() < count; ++i)
    if (std::regex_match(order[i].NameScene, std::regex(R"(Level\d+Scene)"))) levels.push_back(static_cast<int>(i) + 1);
  // Without an order list the levels are the level scenes themselves.
  for (int level = 1; levels.empty() && level <= static_cast<int>(count); ++level) levels.push_back(level);
  return levels;
}

}  // namespace

// On a busy machine run with --benchmark_repetitions=5.
int main(int argc, char** argv) {
  for (int level : RaceLevels(3))
    benchmark::RegisterBenchmark("WholeRace/level", WholeRace)
        ->Arg(level)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter&) {
    // The speed ratio is the game_x_realtime column above (game seconds over wall-clock seconds).
    const double peak = PeakResidentMb();
    std::printf("peak resident memory after all races: %.1f MB (goal <= %.0f MB: %s)\n", peak, kMemoryGoalMb,
                peak <= kMemoryGoalMb ? "met" : "missed");
    std::printf("goal: game_x_realtime >= %.0f\n", kSpeedGoal);
  });
}
