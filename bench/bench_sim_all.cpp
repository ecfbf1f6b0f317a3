// The balancing runs at full size: `racer sim` over every race of the level order x SEEDS seeds
// (default 200) x the three bots on every core, as races per wall-clock second, and the time
// `racer track tune` takes for one level (its default 60 seeds, the human bot) on a copy of
// the content. No goal: the figures say how long a designer waits.
//
// Usage: bench_sim_all [SEEDS] [TUNED_SCENE]   (default 200 Level12Scene); `taskset -c LIST
// bench_sim_all` measures on those cores. The sim's table goes to standard output first.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/sim.h"
#include "app/track_tune.h"

namespace {

namespace fs = std::filesystem;

double SecondsOf(const std::function<void()>& work) {
  const auto begin = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const std::string scene = argc > 2 ? argv[2] : "Level12Scene";
  const fs::path work = fs::temp_directory_path() / ("bench_sim_all-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const fs::path json = work / "sim.json";

  int code = 0;
  const double simSeconds = SecondsOf([&] {
    code = Racer::RunSim({"--seeds", "1-" + std::to_string(seeds), "--bot", "all", "--json", json.string()});
  });
  std::ifstream in(json);
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  const size_t races = doc.is_discarded() ? 0 : doc["runs"].size();
  size_t completed = 0;
  if (!doc.is_discarded())
    for (const auto& run : doc["runs"]) completed += run.value("completed", false) ? 1 : 0;

  const fs::path content = work / "content";
  fs::copy(RACER_CONTENT_DIR, content, fs::copy_options::recursive);
  int tuneCode = 0;
  const double tuneSeconds = SecondsOf([&] {
    tuneCode = Racer::RunTrackTune({(content / "levels" / (scene + ".json")).string(), "--target-win-rate", "60"});
  });
  fs::remove_all(work);

  std::printf("\ncores: %d\n", Racer::UsableCores());
  std::printf("sim: %zu races (%zu completed) in %.1f s: %.1f races per second (exit %d)\n", races, completed,
              simSeconds, races / simSeconds, code);
  std::printf("track tune %s --target-win-rate 60: %.1f s (exit %d)\n", scene.c_str(), tuneSeconds, tuneCode);
  return code == 0 && tuneCode == 0 ? 0 : 1;
}
