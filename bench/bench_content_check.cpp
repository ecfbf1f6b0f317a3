// The content checks on hostile sizes: a shipped level file whose first turn is repeated N
// times (read from JSON text and checked, as --validate and the start do), and a level-name
// pattern with nested repetition searched in names of growing length.
//
// Goal: both grow at most as n log n: 10 times the input takes at most 10 x log(10 n) / log(n)
// (about 12.5 from 10,000 to 100,000) times as long. Memory: the process's peak resident set
// after every run, printed in the summary; goal 256 MB or less (a level of 100,000 turns once
// took 21.8 GB to describe).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/summary_reporter.h"
#include "framework/modules/scene_management/name_pattern.h"
#include "game/content/game_settings_asset.h"
#include "game/content/level_check.h"
#include "game/content/level_file.h"

namespace {

namespace Game = TessarinFramework::Game;

const std::filesystem::path kContent = RACER_CONTENT_DIR;
constexpr double kMemoryGoalMb = 256.0;

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The text of the first shipped level with its first turn repeated count times.
std::string LevelWithTurns(size_t count) {
  std::ifstream in(kContent / "levels" / "Level1Scene.json");
  nlohmann::json level = nlohmann::json::parse(in);
  nlohmann::json turn = level["turns"][0];
  turn.erase("name");
  level["turns"] = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) level["turns"].push_back(turn);
  return level.dump();
}

void RepeatedTurns(benchmark::State& state) {
  static const auto settings =
      Game::Settings::GameSettingsAsset::LoadFromFile(kContent / "settings" / "GameSettings.json");
  const std::string text = LevelWithTurns(static_cast<size_t>(state.range(0)));
  size_t lines = 0;
  for (auto _ : state) {
    const auto level = Game::Scenes::LevelFile::FromJson(nlohmann::json::parse(text), "levels/Level1Scene.json");
    lines = Game::Scenes::CheckLevel(level, {&settings.carsSettings, &settings.aiSettings}).size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["problem_lines"] = benchmark::Counter(static_cast<double>(lines));
}

void NestedPattern(benchmark::State& state) {
  const TessarinFramework::Modules::SceneManagement::NamePattern pattern("((a|b|\\w)*)*$x");
  const std::string name(static_cast<size_t>(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(pattern.Search(name));
}

// The growth from n to 10 n against the n log n bound.
void PrintGrowth(const Bench::SummaryReporter& report, const std::string& small, const std::string& large, double n) {
  if (!report.Has(small) || !report.Has(large)) return;
  const double ratio = report.Ns(large) / report.Ns(small);
  const double bound = 10.0 * std::log(10.0 * n) / std::log(n);
  std::printf("%s / %s: %.1f (n log n bound %.1f: %s)\n", large.c_str(), small.c_str(), ratio, bound,
              ratio <= bound ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("RepeatedTurns", RepeatedTurns)
      ->Arg(1000)
      ->Arg(10000)
      ->Arg(100000)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("NestedPattern", NestedPattern)->Arg(1000)->Arg(10000)->Arg(100000);
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter& report) {
    PrintGrowth(report, "RepeatedTurns/10000", "RepeatedTurns/100000", 10000);
    PrintGrowth(report, "NestedPattern/10000", "NestedPattern/100000", 10000);
    const double peak = PeakResidentMb();
    std::printf("peak resident memory after all runs: %.1f MB (goal <= %.0f MB: %s)\n", peak, kMemoryGoalMb,
                peak <= kMemoryGoalMb ? "met" : "missed");
  });
}
