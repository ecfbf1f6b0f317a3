// What racer writes, seen from outside: an output path that cannot be written is refused before
// the run, a write that fails during or at the end of it fails the run, a replay is heard as it
// was recorded, and the numbers at the edges of the command line and of stored progress.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_racer.h"

namespace Racer::OutputsTests {
namespace {

namespace fs = std::filesystem;
using RacerTesting::RunRacer;
using RacerTesting::RunResult;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Lines of the output that start with this.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text))
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

class RacerOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("racer_outputs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "folder");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string DataDir() const { return " --data-dir " + Path("data"); }
  fs::path dir_;
};

// Each would otherwise be found only when the run ends, or never: one line, exit 2, no run.
TEST_F(RacerOutputs, AnOutputPathThatCannotBeWrittenIsRefusedBeforeTheRun) {
  struct Case {
    std::string args;
    std::string line;  // the start of the one line
  };
  const std::string run = "--headless --level 3 --bot careful --seconds 2" + DataDir();
  const Case cases[] = {
      {run + " --trace " + Path("folder"), "racer: --trace: " + Path("folder") + ": is a folder"},
      {run + " --trace /dev/full", "racer: --trace: /dev/full: is not a regular file"},
      {run + " --trace " + Path("no/such.jsonl"), "racer: --trace: " + Path("no/such.jsonl") + ": the folder "},
      {run + " --record " + Path("folder"), "racer: --record: " + Path("folder") + ": is a folder"},
      {run + " --record /dev/full", "racer: --record: /dev/full: is not a regular file"},
      {run + " --audio-out " + Path("no/run.wav"), "racer: --audio-out: " + Path("no/run.wav") + ": the folder "},
      {run + " --audio-out " + Path("folder"), "racer: --audio-out: " + Path("folder") + ": is a folder"},
      {"--level 3 --seconds 2 --screenshot " + Path("folder") + "@1" + DataDir(),
       "racer: --screenshot: " + Path("folder") + ": is a folder"},
      {run + " --screenshot " + Path("shot.png") + "@1", "racer: --screenshot: a headless run draws nothing"},
      {"sim --levels 3 --seeds 1 --json " + Path("no/sim.json"), "racer: sim: --json: " + Path("no/sim.json")},
      {"sim --levels 3 --seeds 1 --csv " + Path("folder"), "racer: sim: --csv: " + Path("folder") + ": is a folder"},
      {"sim --levels 3 --seeds 1 --svg /dev/full", "racer: sim: --svg: /dev/full: is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = RunRacer(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;  // no summary line, no table: nothing ran
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

// A full disk, made by a file size limit of 0 (writes fail, signal ignored): every output fails
// the run with exit 5 and one line naming it, and a replay that was there is left whole.
TEST_F(RacerOutputs, AWriteThatFailsDuringOrAtTheEndOfTheRunFailsIt) {
  const std::string kFullDisk = "ulimit -f 0; trap '' XFSZ; ";
  std::ofstream(dir_ / "old.json") << "the replay kept from before";
  struct Case {
    std::string args;
    std::string option;  // the line about it starts "racer: OPTION"
    std::string line;
  };
  const std::string run = "--headless --level 3 --bot careful --seconds 2" + DataDir();
  const Case cases[] = {
      {run + " --trace " + Path("trace.jsonl"), "--trace",
       "racer: --trace " + Path("trace.jsonl") + ": writing the trace failed"},
      {run + " --audio-out " + Path("run.wav"), "--audio-out",
       "racer: --audio-out: " + Path("run.wav") + ": writing failed"},
      {run + " --record " + Path("old.json"), "--record",
       "racer: --record: " + Path("old.json") + ": cannot be written"},
      {"sim --levels 3 --seeds 1 --bot careful --json " + Path("sim.json"), "sim: --json",
       "racer: sim: --json: " + Path("sim.json") + ": cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = RunRacer(c.args, kFullDisk);
    EXPECT_EQ(r.exitCode, 5) << r.out;
    const std::vector<std::string> lines = LinesStartingWith(r.out, "racer: " + c.option);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
  }
  EXPECT_EQ(ReadFile(dir_ / "old.json"), "the replay kept from before");
  EXPECT_FALSE(fs::exists(dir_ / "sim.json"));
}

// The replay's sound is the recorded run's, sample for sample, and --mute silences it.
TEST_F(RacerOutputs, AReplayIsHeardAsItWasRecordedOrNotAtAll) {
  const RunResult recorded = RunRacer("--headless --level 3 --bot hold --seconds 5" + DataDir() + " --record " +
                                      Path("run.json") + " --audio-out " + Path("recorded.wav"));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
  const RunResult played = RunRacer("--replay " + Path("run.json") + " --audio-out " + Path("played.wav"));
  ASSERT_EQ(played.exitCode, 0) << played.out;
  const std::string sound = ReadFile(dir_ / "recorded.wav");
  EXPECT_GT(sound.size(), 48000u * 4 * 4);  // more than four seconds of 16-bit stereo
  EXPECT_EQ(ReadFile(dir_ / "played.wav"), sound);

  const RunResult muted = RunRacer("--replay " + Path("run.json") + " --mute --audio-out " + Path("muted.wav") +
                                   " --trace " + Path("muted.jsonl"));
  ASSERT_EQ(muted.exitCode, 0) << muted.out;
  const std::string silence = ReadFile(dir_ / "muted.wav");
  ASSERT_EQ(silence.size(), sound.size());
  EXPECT_TRUE(std::all_of(silence.begin() + 44, silence.end(), [](char byte) { return byte == 0; }));
  EXPECT_EQ(ReadFile(dir_ / "muted.jsonl").find("\"sound\""), std::string::npos);
}

TEST_F(RacerOutputs, AReplayWithoutATemporaryFolderIsRefusedWithOneLine) {
  ASSERT_EQ(RunRacer("--headless --level 3 --frames 10" + DataDir() + " --record " + Path("run.json")).exitCode, 0);
  std::ofstream(dir_ / "a-file") << "not a folder";
  for (const std::string& tmpdir : {Path("missing"), Path("a-file")}) {
    SCOPED_TRACE(tmpdir);
    const RunResult r = RunRacer("--replay " + Path("run.json"), "TMPDIR=" + tmpdir + " ");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0].rfind("racer: --replay: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("TMPDIR"), std::string::npos) << lines[0];
  }
}

// A pipe would block the open for ever, a device never end: refused at once with one line.
TEST_F(RacerOutputs, AnInputThatIsNotARegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  struct Case {
    std::string args;
    std::string line;
  };
  const Case cases[] = {
      {"--replay " + Path("pipe"), "racer: " + Path("pipe") + ": is not a regular file"},
      {"--replay " + Path("folder"), "racer: " + Path("folder") + ": is not a regular file"},
      {"--replay /dev/zero", "racer: /dev/zero: is not a regular file"},
      {"--headless --frames 1 --input " + Path("pipe") + DataDir(), "racer: " + Path("pipe") + ": cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = RunRacer(c.args, "timeout 60 ");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
  }
}

TEST_F(RacerOutputs, TheSimulatorGivesTheSameContentErrorAsTheGame) {
  const fs::path content = dir_ / "content";
  fs::copy(RACER_CONTENT_DIR, content, fs::copy_options::recursive);
  std::ofstream(content / "settings" / "HumanBot.json", std::ios::trunc) << "";
  const RunResult game = RunRacer("--headless --bot human --frames 5 --content " + content.string() + DataDir());
  const RunResult sim = RunRacer("sim --levels 3 --seeds 1-2 --content " + content.string());
  EXPECT_EQ(game.exitCode, 3) << game.out;
  EXPECT_EQ(sim.exitCode, 3) << sim.out;
  ASSERT_EQ(Lines(game.out).size(), 1u) << game.out;
  EXPECT_NE(game.out.find("HumanBot.json"), std::string::npos) << game.out;
  EXPECT_EQ(sim.out, game.out);
}

// A stored level as large as an int holds: the race is won and the game goes on to the next
// level without a signed overflow (the sanitizer build reports one as a runtime error).
TEST_F(RacerOutputs, TheLargestStoredLevelGoesOnToTheNextLevel) {
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"ints":{"CurrentLevelNumber":2147483647},"floats":{}})";
  const RunResult r =
      RunRacer("--headless --bot careful --until LevelLoadedSignal:2 --trace " + Path("t.jsonl") + DataDir());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
  std::vector<int> loaded;
  for (const std::string& line : Lines(ReadFile(dir_ / "t.jsonl"))) {
    const nlohmann::json row = nlohmann::json::parse(line);
    if (row.value("signal", "") == "LevelLoadedSignal") loaded.push_back(row["data"]["LevelNumber"].get<int>());
  }
  EXPECT_EQ(loaded, (std::vector<int>{2147483647, 2147483647}));
  EXPECT_NE(ReadFile(dir_ / "data" / "prefs.json").find("\"CurrentLevelNumber\":2147483647"), std::string::npos);
}

}  // namespace
}  // namespace Racer::OutputsTests
