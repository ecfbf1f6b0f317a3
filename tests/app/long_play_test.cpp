// Forty-five levels in a row with the careful bot: after the first loop through the levels no
// object, open file or analytics line is left behind to pile up. (Resident memory over 300
// levels is measured by bench_long_play.)
#include "app/long_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Racer::LongPlay {
namespace {

TEST(LongPlay, AFirstLoopAndMoreLeaveNothingToPileUp) {
  constexpr int kLevels = kFirstLoopLevels + 12;
  constexpr std::uintmax_t kRotate = 16 * 1024;  // small, so these levels rotate it several times
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("long_play_test-" + std::to_string(::getpid()));
  std::vector<Figures> figures;
  {
    Game game(dataDir);
    game.SetAnalyticsRotateBytes(kRotate);
    for (int level = 1; level <= kLevels; ++level) {
      ASSERT_TRUE(game.PlayLevel()) << "level " << level << " was not completed";
      figures.push_back(game.Measure());
    }
    EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
  }
  std::filesystem::remove_all(dataDir);

  Figures firstLoop;
  for (int i = 0; i < kFirstLoopLevels; ++i) {
    firstLoop.openFiles = std::max(firstLoop.openFiles, figures[i].openFiles);
    firstLoop.liveObjects = std::max(firstLoop.liveObjects, figures[i].liveObjects);
  }
  for (const Figures& f : figures) {
    SCOPED_TRACE(::testing::Message() << "after level " << f.level << ": " << f.residentKb << " kB resident");
    if (f.level > kFirstLoopLevels) {
      EXPECT_LE(f.openFiles, firstLoop.openFiles);
      EXPECT_LE(f.liveObjects, firstLoop.liveObjects * 105 / 100);
    }
    // Rotated between whole lines: the file and its predecessor hold at most a line past it each.
    EXPECT_LT(f.analyticsBytes, 2 * kRotate + 1024);
  }
  // The race levels repeat: a track raced again has as many objects as the first time, and
  // the ghost car of the run the first time left (its root and its body).
  constexpr std::int64_t kGhostCarObjects = 2;
  std::map<std::string, std::int64_t> firstTime;
  for (const Figures& f : figures) {
    const auto [it, first] = firstTime.emplace(f.scene, f.liveObjects);
    if (!first && f.level > kFirstLoopLevels) {
      EXPECT_GE(f.liveObjects, it->second) << "after level " << f.level << " (" << f.scene << ")";
      EXPECT_LE(f.liveObjects, it->second + kGhostCarObjects) << "after level " << f.level << " (" << f.scene << ")";
    }
  }
}

}  // namespace
}  // namespace Racer::LongPlay
