// A whole race, headless, as `racer --headless --level N --bot careful --until
// LevelCompletedSignal` runs it: the game installed from the real content and booted, the
// careful bot on the player's car, frames of 1/60 s until LevelCompletedSignal, no window and
// no trace file. One iteration is one race from an empty world to the completed level.
//
// Speed: game seconds simulated per wall-clock second (game_x_realtime). Goal: 2,000 or more.
// game_x_cpu gives the same per second of the process's CPU time, for a busy machine.
// Memory: the process's peak resident set (getrusage ru_maxrss) after all races, printed in the
// summary. Goal: 64 MB or less.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/summary_reporter.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"
#include "game/settings/game_settings_asset.h"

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

// One race; returns the game seconds it took (0 if the level was never completed).
double RunRace(int level) {
  Engine::WorldConfig config;
  config.log = std::make_shared<Engine::Log>();
  config.log->SetCapture(true);  // the bus's warnings stay off the console
  Engine::World world(config);
  Game::InstallGame(world, {.contentDir = kContent, .startLevel = level});
  world.GetInput().SetFeed(Game::MakeCarefulBotFeed(world));
  bool completed = false;
  world.AddTraceListener([&completed](const nlohmann::json& record) {
    if (record.value("signal", "") == "LevelCompletedSignal") completed = true;
  });
  Game::StartGame(world);
  for (int i = 0; i < kMaxFrames && !completed; ++i) world.Step(kFrame);
  if (!completed)
    for (const std::string& line : config.log->Lines()) std::fprintf(stderr, "%s\n", line.c_str());
  return completed ? world.GetTime().TimeSinceStart() : 0.0;
}

void WholeRace(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double gameSeconds = 0.0;
  double cpuSeconds = 0.0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    const double seconds = RunRace(level);
    cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (seconds <= 0.0) {
      state.SkipWithError("the race was not completed");
      return;
    }
    gameSeconds += seconds;
  }
  state.counters["game_s"] = benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
  // Game seconds per wall-clock second (the goal), and per second of this process's CPU
  // time, which a machine busy with other work does not distort.
  state.counters["game_x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  if (cpuSeconds > 0.0) state.counters["game_x_cpu"] = benchmark::Counter(gameSeconds / cpuSeconds);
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
    benchmark::RegisterBenchmark("WholeRace/level", WholeRace)->Arg(level)->Unit(benchmark::kMillisecond)->UseRealTime();
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter&) {
    // The speed ratio is the game_x_realtime column above (game seconds over wall-clock seconds).
    const double peak = PeakResidentMb();
    std::printf("peak resident memory after all races: %.1f MB (goal <= %.0f MB: %s)\n", peak, kMemoryGoalMb,
                peak <= kMemoryGoalMb ? "met" : "missed");
    std::printf("goal: game_x_realtime >= %.0f\n", kSpeedGoal);
  });
}
