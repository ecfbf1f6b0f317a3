// The race simulator's throughput: races per wall-clock second with one thread and with one
// thread per core, in the same run. Goal: the parallel rate at least 0.8 x cores x the
// single-thread rate (cores counted up to 16). Each race is `racer sim`'s: the human bot on
// Level1Scene, one World each, from the level's load to LevelCompletedSignal.
//
// Usage: bench_sim [RACES_PER_CORE] (default 4); `taskset -c LIST bench_sim` measures on those
// cores. The figures are wall-clock rates, so run it on quiet cores: other processes on them
// show up as a lower parallel efficiency.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/sim.h"

namespace {

double RacesPerSecond(int jobs, int races) {
  std::vector<Racer::SimRace> list;
  for (int i = 0; i < races; ++i) list.push_back({3, "Level1Scene", static_cast<uint64_t>(i + 1), "human"});
  Racer::SimOptions options;
  options.jobs = jobs;
  const auto begin = std::chrono::steady_clock::now();
  const auto runs = Racer::RunSimRaces(list, options, RACER_CONTENT_DIR, false);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  for (const Racer::SimRun& run : runs)
    if (!run.completed)
      std::fprintf(stderr, "bench_sim: seed %llu did not complete\n", (unsigned long long)run.race.seed);
  return races / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int perCore = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  const int cores = std::min(Racer::UsableCores(), 16);
  RacesPerSecond(1, 1);  // warm the file cache and the allocator
  const double single = RacesPerSecond(1, perCore * 2);
  const double parallel = RacesPerSecond(cores, perCore * cores);
  const double efficiency = parallel / (single * cores);
  std::printf("races per second, 1 job:      %8.2f\n", single);
  std::printf("races per second, %2d jobs:    %8.2f\n", cores, parallel);
  std::printf("parallel / (cores x single):  %8.2f   (goal: 0.80 or more)  %s\n", efficiency,
              efficiency >= 0.8 ? "met" : "NOT met");
  return 0;
}
