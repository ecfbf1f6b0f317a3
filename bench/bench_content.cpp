// The thirty race levels through the simulator: races per wall-clock second for every race of
// the level order x SEEDS seeds x the three bots on every usable core, and the wall-clock time
// `racer track tune` takes for one level (Level10Scene to a 60 % human win rate on 60 seeds,
// on a copy of the content).
//
// Usage: bench_content [SEEDS] (default 200).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/sim.h"
#include "app/track_tune.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const fs::path content = RACER_CONTENT_DIR;
  // Every race level of the order list: levels 3-4 and 6-33.
  std::vector<Racer::SimRace> races;
  for (int level = 3; level <= 33; ++level) {
    if (level == 5) continue;
    for (const char* bot : {"careful", "human", "hold"})
      for (int seed = 1; seed <= seeds; ++seed) races.push_back({level, "", static_cast<uint64_t>(seed), bot});
  }
  Racer::SimOptions options;
  options.jobs = Racer::UsableCores();
  auto begin = std::chrono::steady_clock::now();
  const auto runs = Racer::RunSimRaces(races, options, content, false);
  const double simSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  int completed = 0;
  for (const Racer::SimRun& run : runs) completed += run.completed ? 1 : 0;
  std::printf("bench_content: %zu races (%d completed) on %d cores in %.1f s: %.0f races/s\n", races.size(), completed,
              options.jobs, simSeconds, races.size() / simSeconds);

  std::random_device entropy;
  const fs::path copy = fs::temp_directory_path() / ("bench_content-" + std::to_string(entropy()));
  fs::copy(content, copy, fs::copy_options::recursive);
  begin = std::chrono::steady_clock::now();
  const int code = Racer::RunTrackTune(
      {(copy / "levels" / "Level10Scene.json").string(), "--target-win-rate", "60", "--seeds", "1-60"});
  const double tuneSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  fs::remove_all(copy);
  std::printf("bench_content: track tune of Level10Scene (60 seeds) took %.1f s (exit %d)\n", tuneSeconds, code);
  return 0;
}
