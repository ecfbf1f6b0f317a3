// Runs the racer executable as a player or a tool would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/run_racer.h"

namespace {

using RacerTesting::RunRacer;
using RacerTesting::RunResult;

// Gives each test an empty folder of its own, used for the program's data, its traces and, in the
// derived fixture, a copy of the content. The process id and the test name in the path keep tests
// that run side by side apart.
class RacerCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("racer_cli_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Returns the option and its value as text to join to a command line. The path comes last, so a
  // test can lengthen it to name a neighbouring folder, as the same-seed test does.
  std::string DataDir() const { return "--data-dir " + dir_.string(); }
  std::filesystem::path dir_;
};

TEST_F(RacerCli, CommandLineErrorsExitTwoWithOneLine) {
  // Four ways to go wrong that must end alike: an unknown option, a value that is no number, two
  // options that exclude each other, and a well-formed option naming a file that does not exist.
  for (const char* args : {"--bogus", "--headless --frames x", "--headless --frames 1 --seconds 1",
                           "--headless --input /nonexistent/file.json"}) {
    RunResult r = RunRacer(std::string(args) + " " + DataDir());
    EXPECT_EQ(r.exitCode, 2) << args << ": " << r.out;
    // Counting the newlines in everything printed also catches a usage text or a second message
    // after the error.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
    EXPECT_EQ(r.out.rfind("racer: ", 0), 0u) << r.out;
  }
}

// A video needs ffmpeg: without it the run does not start (exit 2, one line saying so) and
// nothing is written.
TEST_F(RacerCli, AVideoWithoutFfmpegIsRefusedBeforeTheRun) {
  const std::filesystem::path video = dir_ / "clip.mp4";
  // PATH holds only the test's own folder, which is empty, so ffmpeg is not found even on a
  // machine that has it.
  RunResult r = RunRacer("--video-out " + video.string() + " --seconds 1 " + DataDir(), "PATH=" + dir_.string() + " ");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("--video-out: ffmpeg is not installed"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_FALSE(std::filesystem::exists(video));
  // The name is the whole video path with ".mix.wav" added, clip.mp4.mix.wav here. Neither file
  // may exist after the refusal.
  EXPECT_FALSE(std::filesystem::exists(video.string() + ".mix.wav"));
}

TEST_F(RacerCli, UnknownSceneIsACommandLineError) {
  // A scene name that does not exist is the caller's mistake and gives exit code 2; broken content
  // files give 3 in the tests further down.
  RunResult r = RunRacer("--headless --scene NoSuchScene --frames 1 " + DataDir());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("NoSuchScene"), std::string::npos);
}

TEST_F(RacerCli, HelpListsTheOptions) {
  RunResult r = RunRacer("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option :
       {"--headless", "--frames", "--seconds", "--dt", "--seed", "--data-dir", "--trace", "--input"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(RacerCli, DemoSceneRunsForTheGivenFrames) {
  RunResult r = RunRacer("--headless --scene DemoScene --frames 10 " + DataDir());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("10 frames"), std::string::npos) << r.out;
}

TEST_F(RacerCli, SecondsAndFrameTimeDecideTheFrameCount) {
  // 1 s in steps of 0.1 s is 10 frames. 0.1 has no exact binary form, so a count cut short or run
  // over by rounding would show here as 9 or 11.
  RunResult r = RunRacer("--headless --scene DemoScene --seconds 1 --dt 0.1 " + DataDir());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("10 frames"), std::string::npos) << r.out;
}

TEST_F(RacerCli, UntilNotReachedExitsFour) {
  // --seconds limits the wait for the signal. Exit code 4 keeps "ran well but the signal never
  // came" apart from a bad command line (2) and bad content (3).
  RunResult r = RunRacer("--headless --scene DemoScene --seconds 0.5 --until NeverFiredSignal " + DataDir());
  EXPECT_EQ(r.exitCode, 4) << r.out;
  EXPECT_NE(r.out.find("NeverFiredSignal"), std::string::npos) << r.out;
}

TEST_F(RacerCli, TraceFileHoldsOneJsonObjectPerLine) {
  const std::string trace = (dir_ / "trace.jsonl").string();
  RunResult r = RunRacer("--headless --scene DemoScene --frames 3 --trace " + trace + " " + DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::ifstream in(trace);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    // parse throws on anything but one complete JSON value, so an object spread over two lines, or
    // two objects on one line, fails the test.
    const nlohmann::json record = nlohmann::json::parse(line);
    EXPECT_TRUE(record.contains("frame") && record.contains("time")) << line;
  }
  // With a missing or empty trace the loop above would not run once and would check nothing.
  EXPECT_GT(lines, 0);
}

// A normal run says nothing but its summary: signals fired with nobody listening are no warning.
TEST_F(RacerCli, AWholeRaceRunPrintsOnlyItsSummaryLine) {
  // No frame count is given: the signal ends the run. Exit code 0 instead of 4 therefore shows
  // that the level was completed.
  RunResult r = RunRacer("--headless --level 3 --bot careful --until LevelCompletedSignal " + DataDir());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  // The expected text stops before the number, so the test does not depend on which place the bot
  // takes.
  EXPECT_EQ(r.out.rfind("racer: level 3, place ", 0), 0u) << r.out;
}

TEST_F(RacerCli, SameSeedGivesTheSameTrace) {
  // Each run gets a fresh data folder beside the test's own, its name ending in "_a.jsonl" or
  // "_b.jsonl", so nothing the first run saved can change the second. TearDown removes only dir_,
  // which is why the extra folder is deleted here.
  const auto runOnce = [&](const std::string& name) {
    const std::string trace = (dir_ / name).string();
    RunRacer("--headless --frames 120 --seed 5 --bot hold --trace " + trace + " " + DataDir() + "_" + name);
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove_all(dir_.string() + "_" + name);
    return text.str();
  };
  EXPECT_EQ(runOnce("a.jsonl"), runOnce("b.jsonl"));
}

// A filtered trace is the full trace with just the other kinds of row taken out.
TEST_F(RacerCli, TraceOnlyKeepsExactlyTheChosenRows) {
  // Runs the same level with the same bot and length each time; only the extra options differ.
  // Neither call gives a seed, so both use the default one, and the comparison below relies on
  // equal runs giving equal traces.
  const auto lines = [&](const std::string& extra) {
    const std::string trace = (dir_ / "trace.jsonl").string();
    RunResult r =
        RunRacer("--headless --level 3 --bot hold --seconds 20 --trace " + trace + " " + extra + " " + DataDir());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::ifstream in(trace);
    std::vector<std::string> kept;
    for (std::string line; std::getline(in, line);) kept.push_back(line);
    // Removed so that the next call cannot read rows left by this one.
    std::filesystem::remove(trace);
    return kept;
  };
  const std::vector<std::string> all = lines("");
  const std::vector<std::string> some = lines("--trace-only signal,sound");
  std::vector<std::string> expected;
  for (const std::string& line : all) {
    const nlohmann::json row = nlohmann::json::parse(line);
    // A row's kind shows in the key it carries. The raw line is kept, not the parsed object, so
    // the filtered trace must match in key order and number format too.
    if (row.contains("signal") || row.contains("sound")) expected.push_back(line);
  }
  // These two checks keep the comparison meaningful: the filter had something to drop and
  // something to keep.
  EXPECT_LT(expected.size(), all.size());  // the hold bot fails turns: haptics rows were dropped
  EXPECT_GT(expected.size(), 0u);
  EXPECT_EQ(some, expected);
}

}  // namespace

namespace {

// A copy of the real content, with one settings file or level changed.
class RacerContent : public RacerCli {
 protected:
  // Copies the whole content folder into the test's own. std::filesystem::copy without an
  // overwrite option fails on files that are already there, so a test that loops over cases must
  // remove the old copy first.
  std::filesystem::path CopyContent() {
    const std::filesystem::path copy = dir_ / "content";
    std::filesystem::copy(RACER_CONTENT_DIR, copy, std::filesystem::copy_options::recursive);
    return copy;
  }
  std::filesystem::path CopyContentWith(const std::string& settingsFile, const std::string& text) {
    const std::filesystem::path copy = CopyContent();
    // The text becomes the whole file and is not merged with the old settings. The temporary
    // stream closes at the end of the statement, before the program is started.
    std::ofstream(copy / "settings" / settingsFile, std::ios::trunc) << text;
    return copy;
  }
  // Changes one level file of a copy made above.
  static void EditLevel(const std::filesystem::path& copy, const std::string& level,
                        const std::function<void(nlohmann::json&)>& edit) {
    const std::filesystem::path file = copy / "levels" / (level + ".json");
    // The file is read to its end and closed within this statement, before it is opened again and
    // truncated below.
    nlohmann::json json = nlohmann::json::parse(std::ifstream(file));
    edit(json);
    std::ofstream(file, std::ios::trunc) << json.dump(1);
  }
  // Splits at newlines and drops them. A last line without a newline still counts, and empty text
  // gives no lines.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(RacerContent, ShippedContentIsValid) {
  // Without --content the program checks the content it uses by default, not a copy.
  RunResult r = RunRacer("--validate");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("valid"), std::string::npos) << r.out;
}

TEST_F(RacerContent, BadSettingsStopTheStartWithExitThreeNamingFileAndKey) {
  struct Case {
    const char* file;
    const char* text;
    const char* mentions;
  };
  // Three levels of damage: a key that does not exist, a known key with a value of the wrong type,
  // and text that is not JSON. The last has no key to name, so the file name stands in for it.
  const Case cases[] = {
      {"GameSettings.json", R"({"genericSettings":{"noSuchField":1}})", "noSuchField"},
      {"GameSettings.json", R"({"genericSettings":{"startRaceDelay":"soon"}})", "startRaceDelay"},
      {"UISettings.json", "{ not json", "UISettings.json"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_ / "content");
    const std::filesystem::path content = CopyContentWith(c.file, c.text);
    // Checking alone and a normal start must refuse the same content with the same exit code.
    for (const std::string mode : {"--validate", "--headless --frames 5"}) {
      RunResult r = RunRacer(mode + " --content " + content.string() + " " + DataDir());
      EXPECT_EQ(r.exitCode, 3) << mode << " " << c.text << ": " << r.out;
      EXPECT_NE(r.out.find(c.file), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
  }
}

TEST_F(RacerContent, ADamagedOrMissingModelStopsTheStartWithExitThreeNamingItsFile) {
  struct Case {
    const char* name;
    // Gets the models folder of the fresh copy, and may cut, overwrite or delete files in it.
    std::function<void(const std::filesystem::path& models)> damage;
    const char* file;      // the file the message names
    const char* mentions;  // and what it says
  };
  // The file named is not always the damaged one. When a car model is gone, the message names the
  // level that refers to it; when a prop is gone, it names the prop and the themes that need it.
  const Case cases[] = {
      {"truncated",
       [](const std::filesystem::path& models) {
         // The cut keeps the beginning of the file, so the damage has to be noticed after its
         // first bytes.
         const std::filesystem::path van = models / "cars" / "van.glb";
         std::filesystem::resize_file(van, std::filesystem::file_size(van) / 3);
       },
       "van.glb", "glTF"},
      {"not a model",
       [](const std::filesystem::path& models) {
         // This is glTF as JSON text under a .glb name. A binary glTF file starts with fixed magic
         // bytes, so it fails at once, whatever the JSON says.
         std::ofstream(models / "cars" / "suv.glb", std::ios::trunc)
             << R"({"asset": {"version": "2.0"}, "scenes": []})";
       },
       "suv.glb", "magic"},
      {"removed while a level names it",
       [](const std::filesystem::path& models) { std::filesystem::remove(models / "cars" / "rally.glb"); },
       "Level3Scene.json", "\"rally\" names no car model"},
      {"a prop truncated",
       [](const std::filesystem::path& models) {
         const std::filesystem::path gantry = models / "props" / "gantry.glb";
         std::filesystem::resize_file(gantry, std::filesystem::file_size(gantry) / 2);
       },
       "gantry.glb", "glTF"},
      // No level names the snowy pine; the snow theme scatters it, and the daily race can
      // be in any theme.
      {"a prop a theme is made of removed",
       [](const std::filesystem::path& models) { std::filesystem::remove(models / "props" / "snowy_pine.glb"); },
       "props/snowy_pine.glb", "missing; the scenery of the snow theme is made of it"},
      {"a prop every theme's dressing uses removed",
       [](const std::filesystem::path& models) { std::filesystem::remove(models / "props" / "barrier.glb"); },
       "props/barrier.glb", "the scenery of the meadow, desert, snow, dusk and town themes"},
  };
  for (const Case& c : cases) {
    // Every case starts from an intact copy, so the damage of the case before cannot cause this
    // one's error.
    std::filesystem::remove_all(dir_ / "content");
    const std::filesystem::path content = CopyContent();
    c.damage(content / "models");
    for (const std::string mode : {"--validate", "--headless --frames 5"}) {
      RunResult r = RunRacer(mode + " --content " + content.string() + " " + DataDir());
      EXPECT_EQ(r.exitCode, 3) << c.name << ", " << mode << ": " << r.out;
      EXPECT_NE(r.out.find(c.file), std::string::npos) << c.name << ", " << mode << ": " << r.out;
      EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.name << ", " << mode << ": " << r.out;
    }
  }
}

TEST_F(RacerContent, BadOrMissingMusicStopsTheStartWithExitThreeNamingFileAndPlace) {
  struct Case {
    const char* file;
    std::function<void(const std::filesystem::path&)> spoil;
    const char* mentions;
  };
  const Case cases[] = {
      {"race.json",
       [](const std::filesystem::path& f) {
         nlohmann::json j = nlohmann::json::parse(std::ifstream(f));
         // The bad step is the fifth of sixteen, and the message counts steps from one: "step 5",
         // not index 4.
         j["patterns"]["four"]["steps"] = "X . . . H9 . . . X . . . x . . .";
         std::ofstream(f, std::ios::trunc) << j.dump();
       },
       "patterns.four.steps: step 5 is \"H9\""},
      {"race.json",
       [](const std::filesystem::path& f) {
         nlohmann::json j = nlohmann::json::parse(std::ifstream(f));
         // No section has this name, so the JSON is well formed and only following the reference
         // shows the mistake.
         j["loopFrom"] = "coda";
         std::ofstream(f, std::ios::trunc) << j.dump();
       },
       "loopFrom: names \"coda\""},
      {"screens.json", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    std::filesystem::remove_all(dir_ / "content");
    const std::filesystem::path content = CopyContent();
    c.spoil(content / "music" / c.file);
    for (const std::string mode : {"--validate", "--headless --frames 5"}) {
      RunResult r = RunRacer(mode + " --content " + content.string() + " " + DataDir());
      EXPECT_EQ(r.exitCode, 3) << mode << ": " << r.out;
      // The full path is expected here, so that a message leads straight to the file in the copy
      // and not to one of the same name elsewhere.
      EXPECT_NE(r.out.find((content / "music" / c.file).string()), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
  }
}

TEST_F(RacerContent, AnAnchorMadeHugeByATypoIsAContentErrorNotAnAbort) {
  const std::filesystem::path content = CopyContent();
  // The number is valid JSON and finite, so only the range check from -5000 to 5000 can stop it.
  // The message writes it as -3e+10 and, unlike the music steps, counts from zero: anchors[3][0].
  EditLevel(content, "Level2Scene", [](nlohmann::json& j) { j["track"]["anchors"][3][0] = -30000000000.0; });
  RunResult r = RunRacer("--headless --frames 5 --content " + content.string() + " " + DataDir());
  EXPECT_EQ(r.exitCode, 3) << r.out;
  const std::vector<std::string> lines = Lines(r.out);
  // Stops here on any other count, because lines[0] is read next and does not exist if nothing was
  // printed.
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_EQ(lines[0].rfind("racer: " + (content / "levels" / "Level2Scene.json").string() +
                               ": track.anchors[3][0]: expected a coordinate from -5000 to 5000, got -3e+10",
                           0),
            0u)
      << r.out;
}

TEST_F(RacerContent, ValidateReportsEveryProblemOfEveryFileInOneRun) {
  const std::filesystem::path content =
      CopyContentWith("GameSettings.json", R"({"genericSettings":{"startRaceDelay":"soon"}})");
  // Two mistakes in one file show that checking goes on after the first. A mass of 0 is itself
  // refused, while a kerb width of 0 would be allowed, hence the -1.
  EditLevel(content, "Level2Scene", [](nlohmann::json& j) {
    j["track"]["kerbWidth"] = -1;
    j["cars"][1]["mass"] = 0;
  });
  // The start line moved into the first turn.
  EditLevel(content, "Level4Scene",
            [](nlohmann::json& j) { j["startLine"]["distance"] = j["turns"][0]["from"].get<float>() + 2.f; });
  RunResult r = RunRacer("--validate --content " + content.string());
  EXPECT_EQ(r.exitCode, 3) << r.out;
  // The order counts, since the lines are compared by position: settings before levels,
  // Level2Scene before Level4Scene, and within a level the track before the cars. A car is named
  // in the message, so index 1 appears as EnemyCar1.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"settings/GameSettings.json: ", "startRaceDelay"},
      {"levels/Level2Scene.json: ", "track.kerbWidth: expected a width of 0 or more"},
      {"levels/Level2Scene.json: ", "(EnemyCar1).mass: expected a mass above 0"},
      {"levels/Level4Scene.json: ", "lies within reach of this turn"},
  };
  // Keeps only the lines that begin with the content folder, one for each problem; the closing
  // line with the total does not count as one.
  std::vector<std::string> problems;
  for (const std::string& line : Lines(r.out))
    if (line.find(content.string()) == 0) problems.push_back(line);
  // Checked before the loop, which indexes both lists. It also fails if one mistake draws a
  // second, follow-on error.
  ASSERT_EQ(problems.size(), expected.size()) << r.out;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(problems[i].rfind((content / expected[i].first).string(), 0), 0u) << problems[i];
    EXPECT_NE(problems[i].find(expected[i].second), std::string::npos) << problems[i];
  }
  // One from the settings, two from Level2Scene and one from Level4Scene make the 4.
  EXPECT_NE(r.out.find(": 4 error(s)"), std::string::npos) << r.out;
}

}  // namespace
