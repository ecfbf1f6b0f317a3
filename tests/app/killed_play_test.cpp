// Real play killed at random moments: the stored settings must always parse and the stored
// progress never go back, whenever the process dies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/stored_settings.h"

extern char** environ;

namespace Racer {
namespace {

namespace fs = std::filesystem;

// Starts the game headless with the careful bot, its output dropped; the child's pid.
pid_t StartPlaying(const fs::path& dataDir, int levels) {
  const std::vector<std::string> args = {
      RACER_BINARY, "--headless",     "--bot",   "careful",
      "--data-dir", dataDir.string(), "--until", "LevelCompletedSignal:" + std::to_string(levels)};
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(error, 0) << "cannot start " << argv[0];
  return error == 0 ? pid : -1;
}

// The stored values, failing the test when the file is not a whole settings file.
Engine::StoredValues ReadPrefs(const fs::path& file) {
  Engine::StoredValues values;
  if (!fs::exists(file)) return values;
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  EXPECT_FALSE(document.is_discarded()) << file << " does not parse: " << text;
  std::string error;
  std::vector<std::string> dropped;
  EXPECT_TRUE(Engine::StoredValuesFromJson(document, values, error, &dropped)) << error;
  EXPECT_TRUE(dropped.empty()) << text;
  return values;
}

int Stored(const Engine::StoredValues& values, const char* key) {
  const auto it = values.ints.find(key);
  return it == values.ints.end() ? 0 : it->second;
}

TEST(KilledPlay, StoredProgressSurvivesAKillAtAnyMoment) {
  const fs::path dataDir = fs::temp_directory_path() / ("killed_play_test-" + std::to_string(::getpid()));
  fs::remove_all(dataDir);
  const fs::path prefs = dataDir / "prefs.json";
  std::mt19937 random(20261224);
  // Most runs die somewhere in their first levels (a level takes about half a second in the
  // optimised build); every tenth one plays two levels to their end (the level after a
  // finished one is stored as it loads), so progress is made even where the game runs slower.
  std::uniform_int_distribution<int> killAfterMs(0, 700);
  int level = 0;
  int progressIndex = 0;
  int advances = 0;
  int killed = 0;
  for (int run = 0; run < 50; ++run) {
    SCOPED_TRACE(::testing::Message() << "run " << run);
    const bool playToEnd = run % 10 == 9;
    const pid_t pid = StartPlaying(dataDir, playToEnd ? 2 : 4);
    ASSERT_GT(pid, 0);
    if (!playToEnd) {
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      ++killed;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "a run that was not killed ends well";
    }
    const Engine::StoredValues values = ReadPrefs(prefs);
    const int storedLevel = Stored(values, "CurrentLevelNumber");
    const int storedIndex = Stored(values, "ProgressIndex");
    EXPECT_GE(storedLevel, level) << "the stored level went back";
    EXPECT_GE(storedIndex, progressIndex) << "the stored reward group went back";
    if (storedLevel > level) ++advances;
    level = storedLevel;
    progressIndex = storedIndex;
  }
  EXPECT_GT(killed, 0);
  EXPECT_GE(advances, 3) << "too little progress was made to show anything";
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dataDir))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) aside.push_back(entry.path());
  EXPECT_TRUE(aside.empty()) << "a killed run left a file the next one set aside: " << aside.front();
  fs::remove_all(dataDir);
}

// Each run ends the moment its race is won, before any screen is tapped, as a player closing
// the game on the finish screen does: each next run goes on to a later level, and each race's
// reward progress is counted once.
TEST(KilledPlay, WonRacesClosedOnTheirFinishScreenAreKept) {
  const fs::path dataDir = fs::temp_directory_path() / ("finish_closed_test-" + std::to_string(::getpid()));
  fs::remove_all(dataDir);
  int level = 0;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(::testing::Message() << "run " << run);
    const pid_t pid = StartPlaying(dataDir, 1);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Engine::StoredValues values = ReadPrefs(dataDir / "prefs.json");
    const int storedLevel = Stored(values, "CurrentLevelNumber");
    EXPECT_GT(storedLevel, level) << "the run played a level it had won before";
    EXPECT_EQ(Stored(values, "FinishedLevelNumber"), storedLevel) << "the win was not recorded";
    const auto fill = values.floats.find("CollectProgress");
    EXPECT_NEAR(fill == values.floats.end() ? 0.f : fill->second, 0.333f * static_cast<float>(run), 1e-4f)
        << "the reward of every earlier race, once";
    level = storedLevel;
  }
  fs::remove_all(dataDir);
}

}  // namespace
}  // namespace Racer
