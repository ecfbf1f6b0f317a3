// A whole race, headless, as `racer --headless --level N --bot careful --until
// LevelCompletedSignal` runs it: the game installed from the real content and booted, the
// careful bot on the player's car, frames of 1/60 s until LevelCompletedSignal, no window and
// no trace file. One iteration is one race from an empty world to the completed level.
//
// Speed: game seconds simulated per wall-clock second (game_x_realtime). Goal: 2,000 or more.
// Memory: the process's peak resident set (getrusage ru_maxrss) after all races, printed in the
// summary. Goal: 64 MB or less.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/summary_reporter.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"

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
  return completed ? world.GetTime().TimeSinceStart() : 0.0;
}

void WholeRace(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double gameSeconds = 0.0;
  for (auto _ : state) {
    const double seconds = RunRace(level);
    if (seconds <= 0.0) {
      state.SkipWithError("the race was not completed");
      return;
    }
    gameSeconds += seconds;
  }
  state.counters["game_s"] = benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
  state.counters["game_x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

}  // namespace

// On a busy machine run with --benchmark_repetitions=5.
int main(int argc, char** argv) {
  for (int level : {1, 2, 3})
    benchmark::RegisterBenchmark("WholeRace/level", WholeRace)->Arg(level)->Unit(benchmark::kMillisecond)->UseRealTime();
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter&) {
    // The speed ratio is the game_x_realtime column above (game seconds over wall-clock seconds).
    const double peak = PeakResidentMb();
    std::printf("peak resident memory after all races: %.1f MB (goal <= %.0f MB: %s)\n", peak, kMemoryGoalMb,
                peak <= kMemoryGoalMb ? "met" : "missed");
    std::printf("goal: game_x_realtime >= %.0f\n", kSpeedGoal);
  });
}
