// Replays: the file form keeps every frame exactly, damaged and foreign files are refused with
// one line, and a recorded headless run played again writes the same trace.
#include "app/replay.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/run_racer.h"

namespace {

namespace fs = std::filesystem;
using Racer::Replay;
using Kind = Racer::ReplayPointerChange::Kind;

// A recording with every kind of content: real frame times with runs and jitter, odd floats,
// each kind of pointer change, a resize, console keys and a start state.
Replay SampleReplay() {
  // The values here feed three tests: the round trip, the refused edits and the flipped bits.
  // Edits below reach into frames.times[0], pointer.positions and screen[0], so those lists must
  // stay non-empty.
  Replay r;
  r.seed = 42;
  r.level = 3;
  r.dev = true;
  r.windowed = true;
  r.remote = {{"FailTurnSpeed", "28"}, {"CarData", "{\"a\": \"\\u00e9\"}"}};
  r.contentDir = "/tmp/content copy";
  r.contentHash = "0123456789abcdef";
  r.console = {{"Show/Hide HUD", 6.5}};
  r.until = Racer::UntilCondition{"LevelCompletedSignal", 2};
  r.storedSettings.ints = {{"CurrentLevelNumber", 40}};
  // 1.0000001f is the next float above 1, so a writer that printed too few digits would bring back
  // plain 1.
  r.storedSettings.floats = {{"CollectProgress", 1.0000001f}};
  r.remoteConfigText = "{\"TooFastSpeedVisible\": 20}";
  // Indexes 0, 7, 14 up to 294 take 0.0167, which makes 43 single frames with runs of 0.0166
  // between them. With the five values added below, the recording has 305 frame times.
  for (int i = 0; i < 300; ++i) r.frameTimes.push_back(i % 7 == 0 ? 0.0167f : 0.0166f);
  // The edges of what --dt accepts, as floats.
  r.frameTimes.insert(r.frameTimes.end(), {1.f / 60.f, 0.3333334f, 0.0001f, 1.f, 0.25f});
  // Numbers 2, 3 and 90 lie well inside the 305 frames; a change outside the run is refused, as a
  // case of the next test shows.
  r.pointer = {{2, Kind::Move, {10.5f, 20.25f}}, {3, Kind::Down, {270.f, 480.f}}, {90, Kind::Up, {271.f, 479.f}}};
  r.screen = {{1, {540.f, 960.f}}, {120, {800.f, 600.f}}};
  r.consoleToggles = {50, 51};
  return r;
}

TEST(ReplayFileTest, EveryFrameAndTheStartStateSurviveTheFile) {
  const Replay original = SampleReplay();
  auto decoded = Racer::DecodeReplay(Racer::EncodeReplay(original), "sample");
  // The streamed std::get is evaluated only when the assertion fails, which is when the variant
  // holds the message, so it does not throw on success.
  ASSERT_TRUE(std::holds_alternative<Replay>(decoded)) << std::get<std::string>(decoded);
  EXPECT_EQ(std::get<Replay>(decoded), original);
  // Bit for bit: a frame time that decodes to a neighbouring float would play another run.
  const Replay& back = std::get<Replay>(decoded);
  for (size_t i = 0; i < original.frameTimes.size(); ++i)
    ASSERT_EQ(std::bit_cast<uint32_t>(back.frameTimes[i]), std::bit_cast<uint32_t>(original.frameTimes[i])) << i;
}

TEST(ReplayFileTest, DamagedOrForeignFilesAreRefusedWithOneLineNamingTheProblem) {
  const std::string good = Racer::EncodeReplay(SampleReplay());
  nlohmann::json doc = nlohmann::json::parse(good);
  // An edit made as the writer would have made it, with the checksum to match, so each case
  // reaches the check it is about.
  auto with = [&](const std::function<void(nlohmann::json&)>& edit) {
    // Working on a copy keeps doc intact, so the edits of the cases do not add up.
    nlohmann::json copy = doc;
    edit(copy);
    copy["checksum"] = Racer::ReplayChecksum(copy);
    return copy.dump();
  };
  // Here the stored checksum is left as the edit leaves it, for the cases that are about the
  // checksum itself or about a version that had none.
  auto asDamaged = [&](const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json copy = doc;
    edit(copy);
    return copy.dump();
  };
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2), "not valid JSON"},
      {"another file", R"({"ints": {}})", "not a replay"},
      {"a future version", with([](auto& d) { d["version"] = 3; }), "version 3 cannot be played"},
      {"a file of the version before the checksum", asDamaged([](auto& d) {
         // Both the version and the checksum are off in this text, yet the version message is
         // expected. The version therefore has to be judged first; otherwise the answer would be
         // "checksum: missing".
         d["version"] = 1;
         d.erase("checksum");
       }),
       "version 1 cannot be played by this build (it plays version 2)"},
      {"no checksum", asDamaged([](auto& d) { d.erase("checksum"); }), "checksum: missing"},
      {"a value changed without its checksum", asDamaged([](auto& d) { d["run"]["seed"] = 43; }),
       "does not match its checksum"},
      {"a checksum changed", asDamaged([](auto& d) { d["checksum"] = "0000000000000000"; }),
       "does not match its checksum"},
      // What the command line refuses, a file may not ask for either.
      {"a frame count of 10^12", with([](auto& d) { d["frames"]["count"] = 1'000'000'000'000ull; }),
       "frames.count: 1000000000000 frames, more than a replay holds (20000000)"},
      {"a frame count that wraps", with([](auto& d) { d["frames"]["count"] = ~0ull; }), "more than a replay holds"},
      {"a frame time of 3e38", with([](auto& d) { d["frames"]["times"][0] = 3e38; }),
       "frames.times[0]: expected a frame time from 0.0001 to 1 s"},
      {"a frame time above 1", with([](auto& d) { d["frames"]["times"][0] = 1.5; }), "from 0.0001 to 1 s"},
      {"a frame time of 0", with([](auto& d) { d["frames"]["times"][0] = 0.0; }), "from 0.0001 to 1 s"},
      {"an empty --until signal", with([](auto& d) {
         // The count of 1 is valid, so the refusal can come only from the empty name.
         d["run"]["until"] = nlohmann::json::array({"", 1});
       }),
       "run.until"},
      {"an --until count of 0", with([](auto& d) {
         // With a usable name, the zero count alone has to cause the refusal.
         d["run"]["until"] = nlohmann::json::array({"A", 0});
       }),
       "run.until"},
      {"an --until count beyond an int", with([](auto& d) {
         // 1ll << 40 is 1099511627776: it fits the 64-bit integer of the JSON value but not a
         // 32-bit int, where keeping the low 32 bits would leave 0.
         d["run"]["until"] = nlohmann::json::array({"A", 1ll << 40});
       }),
       "run.until"},
      {"the largest int as the level", with([](auto& d) { d["run"]["level"] = 2147483647; }),
       "run.level: expected a level number (1 to 1000000)"},
      {"no frames", with([](auto& d) { d.erase("frames"); }), "frames: missing"},
      {"runs edited", with([](auto& d) { d["frames"]["runs"] = "AAAA!!"; }), "frames.runs: not base64"},
      {"count edited", with([](auto& d) { d["frames"]["count"] = 5; }), "frames.runs"},
      {"a time table cut", with([](auto& d) { d["frames"]["times"] = nlohmann::json::array({0.0166}); }),
       "frames.runs: names frame time"},
      {"a negative frame time", with([](auto& d) { d["frames"]["times"][0] = -1.0; }), "from 0.0001 to 1 s"},
      {"a press past the end", with([](auto& d) { d["pointer"]["changes"] = "AgOgjQYB"; }), "is outside the run"},
      {"a position table cut", with([](auto& d) { d["pointer"]["positions"].erase(1); }), "names a position"},
      {"changes cut short", with([](auto& d) { d["pointer"]["changes"] = "gA=="; }), "cut short"},
      {"a zero screen", with([](auto& d) { d["screen"][0][1] = 0; }), "screen[0]"},
      {"a stored setting of the wrong type", with([](auto& d) { d["storedSettings"]["ints"]["A"] = "x"; }),
       "storedSettings"},
      {"a seed of text", with([](auto& d) { d["run"]["seed"] = "7"; }), "run.seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = Racer::DecodeReplay(c.text, "bug.json");
    // Must be an ASSERT: std::get on the next line would throw if the text had been accepted.
    ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
    const std::string& message = std::get<std::string>(decoded);
    // rfind with position 0 can match at the very start only, so this tests that the message
    // begins with the name given to DecodeReplay.
    EXPECT_EQ(message.rfind("bug.json: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    // Not even a closing line break is allowed in the message.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// Every single-bit change of a file is refused, or leaves the very same recording (a letter's
// case in an exponent, say): it never plays another run without a word.
TEST(ReplayFileTest, NoFlippedBitPlaysAnotherRun) {
  const Replay original = SampleReplay();
  const std::string good = Racer::EncodeReplay(original);
  for (size_t at = 0; at < good.size(); ++at)
    for (int bit = 0; bit < 8; ++bit) {
      std::string text = good;
      // The XOR changes exactly one bit; for example bit 5 turns 'e' (0x65) into 'E' (0x45), the
      // harmless exponent change. The XOR yields an int, hence the cast back to char.
      text[at] = static_cast<char>(text[at] ^ (1 << bit));
      auto decoded = Racer::DecodeReplay(text, "flipped.json");
      // A refusal is a good outcome here; texts that still decode go on to the comparison.
      if (std::holds_alternative<std::string>(decoded)) continue;
      ASSERT_EQ(std::get<Replay>(decoded), original) << "byte " << at << " bit " << bit << " played another run";
    }
}

// ---- The executable ------------------------------------------------------------------------

using RacerTesting::RunRacer;
using RacerTesting::RunResult;

// The run's summary line.
std::string LastLine(const std::string& out) {
  // Closing line breaks are skipped first. For "a\nb\n", end is 2, start is 1 and from is 2, so
  // one character, "b", is returned. For empty output end is npos, end + 1 wraps to 0 and the
  // result is empty.
  const size_t end = out.find_last_not_of('\n');
  const size_t start = out.rfind('\n', end);
  const size_t from = start == std::string::npos ? 0 : start + 1;
  return out.substr(from, end + 1 - from);
}

// A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
// file.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReplayRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("racer_replay_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // Creates dir_ as well. The data folder has to exist before a test writes into it, since
    // ofstream makes no folders.
    fs::create_directories(dir_ / "data");
  }
  // GoogleTest calls this after a failed ASSERT too, so an early return still removes the folder.
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Records a run, plays its replay, and expects the same trace and summary line; the replay
// writes nothing into the player's data folder.
TEST_F(ReplayRunTest, APlayedReplayWritesTheRecordedRunsTrace) {
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before racer starts. Its last event, at 30 s, falls within the 35 s of the run that uses it.
  std::ofstream(dir_ / "taps.json") << R"([{"time": 0.5, "pointer": "down", "x": 360, "y": 640},
    {"time": 0.6, "pointer": "up", "x": 360, "y": 640}, {"time": 9, "pointer": "down", "x": 100, "y": 100},
    {"time": 30, "pointer": "up", "x": 100, "y": 100}])";
  // A stored level and a remote_config.json of the player's: the replay must bring both along.
  std::ofstream(dir_ / "data" / "remote_config.json") << R"({"FailTurnSpeed": 27})";
  struct Case {
    const char* name;
    std::string run;
  };
  const Case cases[] = {
      {"careful bot", "--level 3 --bot careful --seed 9 --until RaceStartSignal:1 --seconds 40"},
      {"input script", "--level 4 --input " + (dir_ / "taps.json").string() + " --seconds 35 --dt 0.02"},
  };
  // Both cases share the folder: the second overwrites the first one's replay and traces and
  // starts from the data folder the first left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path replay = dir_ / "run.json";
    const RunResult recorded = RunRacer("--headless " + c.run + " --data-dir " + (dir_ / "data").string() +
                                        " --record " + replay.string() + " --trace " + (dir_ / "a.jsonl").string());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    // Taken after the recording, which may store settings itself, and before the playback, so a
    // difference later on comes from the playback.
    const std::string before = ReadFile(dir_ / "data" / "prefs.json");
    // No level, seed, step, input or data folder is passed, so the replay file has to supply what
    // the recorded run depended on.
    const RunResult played =
        RunRacer("--headless --replay " + replay.string() + " --trace " + (dir_ / "b.jsonl").string());
    ASSERT_EQ(played.exitCode, 0) << played.out;
    EXPECT_EQ(LastLine(played.out), LastLine(recorded.out));
    const std::string a = ReadFile(dir_ / "a.jsonl");
    // Guards the comparison below: two missing traces would both read as empty and count as equal.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(ReadFile(dir_ / "b.jsonl"), a);
    EXPECT_EQ(ReadFile(dir_ / "data" / "prefs.json"), before);
  }
}

TEST_F(ReplayRunTest, BadReplaysAndMixedOptionsExitTwoWithOneLine) {
  std::ofstream(dir_ / "damaged.json") << R"({"format": "tessarin-racer-replay", "version": 2, "run": {)";
  // Nothing but format and version is present, so the version has to be reported before any
  // missing part.
  std::ofstream(dir_ / "future.json") << R"({"format": "tessarin-racer-replay", "version": 9})";
  struct Case {
    std::string args;
    const char* expected;
  };
  // The --level case names the same unplayable version 9 file but expects the complaint about the
  // options, so mixed options are refused before the file's version is reported.
  const Case cases[] = {
      {"--headless --replay " + (dir_ / "damaged.json").string(), "damaged"},
      {"--headless --replay " + (dir_ / "future.json").string(), "version 9"},
      {"--headless --replay " + (dir_ / "absent.json").string(), "cannot be read"},
      {"--headless --replay " + (dir_ / "future.json").string() + " --level 2", "--level cannot be combined"},
      {"--headless --frames 1 --record " + (dir_ / "no" / "such" / "folder.json").string(), "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = RunRacer(c.args);
    // Code 2 is a deliberate refusal, distinct from the -1 RunRacer gives for a run that was
    // killed or could not start, and from 127 when the shell cannot be started.
    EXPECT_EQ(r.exitCode, 2) << r.out;
    // The output holds standard output and standard error together, so a stray line on either
    // breaks the count, as does a message without its line break.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
  }
}

}  // namespace
