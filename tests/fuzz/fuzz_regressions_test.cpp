// Replays every input a fuzzer once found (tests/fuzz_regressions/<target>/<file>) through the
// same entry the fuzz target drives. A fault that comes back ends this test's process, after
// a line naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace Racer::Fuzz {

// Test names and failures show a target by its name.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

namespace {

const std::filesystem::path kRegressions = RACER_FUZZ_REGRESSIONS;
const std::filesystem::path kContent = RACER_CONTENT_DIR;

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FuzzOutcome Replay(const FuzzTarget& target, const std::filesystem::path& file) {
  const std::string bytes = ReadBytes(file);
  std::fprintf(stderr, "replaying %s\n", file.string().c_str());
  return target.fuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string TargetName(const testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); }

class FuzzRegressions : public testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzRegressions, SavedInputsAreHandled) {
  int counts[3] = {};
  const auto files = FilesIn(kRegressions / GetParam().name);
  for (const auto& file : files) ++counts[static_cast<int>(Replay(GetParam(), file))];
  std::printf("%s: %zu saved inputs, %d refused, %d accepted, %d raced a lap\n", std::string(GetParam().name).c_str(),
              files.size(), counts[0], counts[1], counts[2]);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, testing::ValuesIn(FuzzTargets().begin(), FuzzTargets().end()),
                         TargetName);

TEST(FuzzRegressionFolders, EachNamesATarget) {
  for (const auto& entry : std::filesystem::directory_iterator(kRegressions)) {
    if (!entry.is_directory()) continue;
    EXPECT_NE(FindFuzzTarget(entry.path().filename().string()), nullptr)
        << entry.path() << " is replayed by no fuzz entry";
  }
}

// The shipped content is the seed of each corpus: every file must be accepted by its entry,
// and every level built and raced through a lap, or the entries would prove nothing.
TEST(FuzzEntries, ShippedContentPasses) {
  const std::vector<std::pair<std::string, std::filesystem::path>> seeds = {
      {"game_settings", kContent / "settings" / "GameSettings.json"},
      {"ui_settings", kContent / "settings" / "UISettings.json"},
      {"scene_management_settings", kContent / "settings" / "SceneManagementSettings.json"},
      {"build_list", kContent / "build_list.json"},
      {"rewards", kContent / "rewards.json"},
  };
  for (const auto& [name, file] : seeds)
    EXPECT_EQ(Replay(*FindFuzzTarget(name), file), FuzzOutcome::Accepted) << file << " was refused";
    // Each level is raced for a lap: under the sanitizers, where that takes seconds, every fifth.
#ifdef RACER_SANITIZED_TESTS
  constexpr int kEvery = 5;
#else
  constexpr int kEvery = 1;
#endif
  int levels = 0;
  for (const auto& file : FilesIn(kContent / "levels")) {
    if (file.extension() != ".json" || levels++ % kEvery != 0) continue;
    EXPECT_EQ(Replay(*FindFuzzTarget("level"), file), FuzzOutcome::Raced) << file << " was refused or never lapped";
  }
  EXPECT_GT(levels, 0);
}

}  // namespace
}  // namespace Racer::Fuzz
