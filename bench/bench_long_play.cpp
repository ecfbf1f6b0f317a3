// Long play: 300 levels in a row with the careful bot (or as many as the first argument
// says), printing the figures after each loop through the level order and whether they
// stayed flat: resident memory, open files and live objects within 5 % of the end of the
// first loop, the analytics log under twice its rotation size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/long_play.h"

int main(int argc, char** argv) {
  const int levels = argc > 1 ? std::atoi(argv[1]) : 300;
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("bench_long_play-" + std::to_string(::getpid()));
  Racer::LongPlay::Game game(dataDir);
  std::vector<Racer::LongPlay::Figures> figures;
  for (int level = 1; level <= levels; ++level) {
    if (!game.PlayLevel()) {
      std::printf("level %d was not completed in 600 s of game time\n", level);
      return 1;
    }
    figures.push_back(game.Measure());
  }
  // The first loop: the first pass through the level order; everything after it must be flat.
  const int loop = std::min<int>(Racer::LongPlay::kFirstLoopLevels, static_cast<int>(figures.size()));
  Racer::LongPlay::Figures peak = figures[static_cast<size_t>(loop - 1)];
  for (int i = 0; i < loop; ++i) {
    peak.residentKb = std::max(peak.residentKb, figures[static_cast<size_t>(i)].residentKb);
    peak.openFiles = std::max(peak.openFiles, figures[static_cast<size_t>(i)].openFiles);
    peak.liveObjects = std::max(peak.liveObjects, figures[static_cast<size_t>(i)].liveObjects);
  }
  std::printf("%8s %8s %12s %10s %12s %15s\n", "levels", "stored", "resident kB", "open files", "live objects",
              "analytics bytes");
  bool flat = true;
  std::uintmax_t analyticsPeak = 0;
  for (const auto& f : figures) {
    const bool within =
        f.level <= loop || (f.residentKb <= peak.residentKb * 105 / 100 && f.openFiles <= peak.openFiles &&
                            f.liveObjects <= peak.liveObjects * 105 / 100);
    flat = flat && within;
    analyticsPeak = std::max(analyticsPeak, f.analyticsBytes);
    if (f.level % 10 == 0 || f.level == 1 || !within)
      std::printf("%8d %8d %12lld %10d %12lld %15ju%s\n", f.level, f.storedLevel, static_cast<long long>(f.residentKb),
                  f.openFiles, static_cast<long long>(f.liveObjects), f.analyticsBytes, within ? "" : "  <- grew");
  }
  const bool analyticsBounded = analyticsPeak < 2 * Engine::Sdk::kAnalyticsRotateBytes;
  const auto& last = figures.back();
  std::printf(
      "after the first %d levels: resident %lld kB -> %lld kB (%+.1f %%), open files %d -> %d, live objects "
      "%lld -> %lld; analytics at most %ju bytes (rotated at %ju)\n",
      loop, static_cast<long long>(peak.residentKb), static_cast<long long>(last.residentKb),
      100.0 * (static_cast<double>(last.residentKb) / static_cast<double>(peak.residentKb) - 1.0), peak.openFiles,
      last.openFiles, static_cast<long long>(peak.liveObjects), static_cast<long long>(last.liveObjects), analyticsPeak,
      Engine::Sdk::kAnalyticsRotateBytes);
  std::printf("long play over %d levels: %s\n", levels, flat && analyticsBounded ? "flat" : "NOT flat");
  std::filesystem::remove_all(dataDir);
  return flat && analyticsBounded ? 0 : 1;
}
