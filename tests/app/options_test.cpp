/*
 * Feeds argument lists to the command-line parser and checks the variant that comes back: a filled
 * RacerOptions for a good line, a std::string with the error for a bad one. Tests of good lines
 * first make sure which alternative is held, because std::get throws on the other, and then
 * compare fields. The tables run many short lines through the same checks, one for video runs, one
 * for the ends of the number ranges and one for refused lines. No state is shared, so the tests
 * can run in any order.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>

namespace Racer {
namespace {

// Takes the vector by value so that a test can pass a braced list of literals. The list holds the
// options alone, with no program name in front.
std::variant<RacerOptions, std::string> Parse(std::vector<std::string> args) { return ParseOptions(args); }

TEST(RacerOptions, ParsesEveryValuedOption) {
  // Both spellings of a value are mixed here, apart as in "--seconds 2.5" and joined as in
  // "--dt=0.02". --remote is given twice and must add a second entry, not overwrite the first.
  auto parsed = Parse({"--validate",   "--scene",
                       "DemoScene",    "--seconds",
                       "2.5",          "--dt=0.02",
                       "--seed",       "42",
                       "--data-dir",   "/tmp/d",
                       "--trace",      "-",
                       "--level",      "3",
                       "--bot",        "careful",
                       "--until",      "LevelLoadedSignal:4",
                       "--remote",     "FailTurnSpeed=28",
                       "--remote",     "CarData=",
                       "--console",    "Set All Car Params@1.5",
                       "--screenshot", "a@b.png@3",
                       "--audio-out",  "run.wav",
                       "--window",     "844x390",
                       "--safe-area",  "0,59,21,59",
                       "--layout",     "l.json@2",
                       "--mute",       "--dev"});
  // The streamed message is evaluated only when the assertion fails. That is when the variant
  // holds the string, so std::get does not throw on a good parse.
  ASSERT_TRUE(std::holds_alternative<RacerOptions>(parsed)) << std::get<std::string>(parsed);
  const RacerOptions& o = std::get<RacerOptions>(parsed);
  EXPECT_TRUE(o.validate);
  EXPECT_TRUE(o.dev);
  EXPECT_EQ(o.scene, "DemoScene");
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_TRUE(o.dtGiven);  // a window then steps it too
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.trace, "-");
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.bot, "careful");
  ASSERT_TRUE(o.until);
  EXPECT_EQ(o.until->signal, "LevelLoadedSignal");
  EXPECT_EQ(o.until->count, 4);
  ASSERT_EQ(o.remote.size(), 2u);
  EXPECT_EQ(o.remote[0], std::make_pair(std::string("FailTurnSpeed"), std::string("28")));
  // Nothing after the '=' is kept as an empty value. An empty name, as in "=1", is refused in the
  // table further down.
  EXPECT_EQ(o.remote[1], std::make_pair(std::string("CarData"), std::string("")));
  ASSERT_EQ(o.console.size(), 1u);
  EXPECT_EQ(o.console[0].label, "Set All Car Params");
  EXPECT_DOUBLE_EQ(o.console[0].seconds, 1.5);
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].path, "a@b.png");  // split at the last '@'
  EXPECT_DOUBLE_EQ(o.screenshots[0].seconds, 3.0);
  EXPECT_EQ(o.audioOut, "run.wav");
  ASSERT_TRUE(o.window);
  EXPECT_EQ(o.window->width, 844);
  EXPECT_EQ(o.window->height, 390);
  ASSERT_TRUE(o.safeArea);
  // The four numbers go clockwise from the top: "0,59,21,59" is top 0, right 59, bottom 21, left
  // 59.
  EXPECT_FLOAT_EQ(o.safeArea->top, 0.f);
  EXPECT_FLOAT_EQ(o.safeArea->right, 59.f);
  EXPECT_FLOAT_EQ(o.safeArea->bottom, 21.f);
  EXPECT_FLOAT_EQ(o.safeArea->left, 59.f);
  ASSERT_EQ(o.layouts.size(), 1u);
  EXPECT_EQ(o.layouts[0].path, "l.json");
  EXPECT_DOUBLE_EQ(o.layouts[0].seconds, 2.0);
  EXPECT_TRUE(o.mute);
  EXPECT_TRUE(std::get<RacerOptions>(Parse({"--no-scene-draw"})).noSceneDraw);
  // A script is the finger, so it goes without a bot (or with "none").
  auto scripted = Parse({"--input", "in.json", "--bot", "none"});
  ASSERT_TRUE(std::holds_alternative<RacerOptions>(scripted)) << std::get<std::string>(scripted);
  EXPECT_EQ(std::get<RacerOptions>(scripted).input, "in.json");
}

TEST(RacerOptions, DefaultsHold) {
  // An empty command line is a valid one. If it were refused, std::get would throw and the test
  // would fail.
  const RacerOptions o = std::get<RacerOptions>(Parse({}));
  EXPECT_FALSE(o.headless);
  EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60.0);
  EXPECT_FALSE(o.dtGiven);  // a window follows real time
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.bot, "none");
  // An optional is true as soon as it holds a value, even zero, so this line asks that nothing was
  // filled in, not that the numbers are 0.
  EXPECT_FALSE(o.frames || o.seconds || o.until || o.level || o.audioOut || o.mute || o.noSceneDraw);
}

// A video steps 1/30 s a frame; it is a phone's portrait screen and 20 s long unless the
// command line says otherwise.
TEST(RacerOptions, AVideoRunStepsItsFrameRateAndFillsInSizeAndLength) {
  // The extra options follow --video-out on the line. A nullopt in seconds or frames means that
  // the field must stay unset.
  struct Case {
    std::vector<std::string> extra;
    int width, height;
    std::optional<double> seconds;
    std::optional<int64_t> frames;
  };
  // The 20 s are filled in only when nothing else ends the run: "--frames 90" and "--until" both
  // leave seconds unset, while "--window 360x640" changes the size and keeps the 20 s.
  const std::vector<Case> cases = {
      {{}, 1080, 1920, 20.0, std::nullopt},
      {{"--window", "360x640"}, 360, 640, 20.0, std::nullopt},
      {{"--seconds", "5"}, 1080, 1920, 5.0, std::nullopt},
      {{"--frames", "90"}, 1080, 1920, std::nullopt, 90},
      {{"--until", "RaceStartSignal"}, 1080, 1920, std::nullopt, std::nullopt},
      {{"--dt", "0.0333333333"}, 1080, 1920, 20.0, std::nullopt},  // the same frame time, as a float
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--video-out", "clip.mp4"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto parsed = Parse(args);
    ASSERT_TRUE(std::holds_alternative<RacerOptions>(parsed)) << std::get<std::string>(parsed);
    const RacerOptions& o = std::get<RacerOptions>(parsed);
    // front() on an empty vector is undefined, so the row without extra options gets a name of its
    // own.
    SCOPED_TRACE(c.extra.empty() ? "no other option" : c.extra.front());
    EXPECT_EQ(o.videoOut, "clip.mp4");
    EXPECT_TRUE(o.dtGiven);
    // Compared as floats for the sake of the last row: 0.0333333333 and 1/30 differ as doubles by
    // about 3e-11, which is far less than the step between neighbouring floats of that size.
    EXPECT_FLOAT_EQ(static_cast<float>(o.dt), 1.f / 30.f);
    ASSERT_TRUE(o.window);
    EXPECT_EQ(o.window->width, c.width);
    EXPECT_EQ(o.window->height, c.height);
    // Two empty optionals compare equal, so this also checks that a length was left unset.
    EXPECT_EQ(o.seconds, c.seconds);
    EXPECT_EQ(o.frames, c.frames);
  }
}

TEST(RacerOptions, TraceOnlyTakesAListOfCategories) {
  auto parsed = Parse({"--trace", "t.jsonl", "--trace-only", "signal,sound,other"});
  ASSERT_TRUE(std::holds_alternative<RacerOptions>(parsed)) << std::get<std::string>(parsed);
  const auto& o = std::get<RacerOptions>(parsed);
  // The categories land in a set, so the order in which they were typed does not matter.
  EXPECT_EQ(o.traceOnly, (std::set<std::string, std::less<>>{"other", "signal", "sound"}));
}

TEST(RacerOptions, TheEdgesOfEachRangeAreAccepted) {
  // Both ranges include their ends. The nearest values outside them, such as 0.00009 and 1000001,
  // stand in the table of refused lines below.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--headless", "--dt", "0.0001"}, {"--headless", "--dt", "1"}, {"--level", "1000000"}, {"--level", "1"}}) {
    auto parsed = Parse(args);
    EXPECT_TRUE(std::holds_alternative<RacerOptions>(parsed)) << std::get<std::string>(parsed);
  }
}

TEST(RacerOptions, RejectsBadCommandLinesWithOneLineErrors) {
  // The second field is only a fragment that the error has to contain, so the rest of the wording
  // may change.
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // Some values sit just past a type's limit and must be refused, not wrapped round:
  // 9223372036854775808 is one more than an int64_t holds, 2147483648 one more than a 32-bit int.
  // 1e-50 is above zero as a double but becomes 0 as a float. Several pairs that exclude each
  // other appear in both orders, because the refusal must not depend on which option is read
  // first.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames: 'ten'"},
      {{"--frames", "-1"}, "--frames"},
      {{"--seconds", "nan"}, "--seconds"},
      // Numbers at the edges: each error names the bounds.
      {{"--dt", "0"}, "(0.0001 to 1)"},
      {{"--dt", "2"}, "(0.0001 to 1)"},
      {{"--dt", "1e-50"}, "--dt: '1e-50' is not a frame time in seconds (0.0001 to 1)"},
      {{"--dt", "0.00009"}, "(0.0001 to 1)"},
      {{"--level", "2147483647"}, "--level: '2147483647' is not a level number (1 to 1000000)"},
      {{"--level", "1000001"}, "(1 to 1000000)"},
      {{"--level", "99999999999"}, "(1 to 1000000)"},
      {{"--frames", "9223372036854775808"}, "--frames"},
      {{"--until", "X:2147483648"}, "--until"},
      {{"--headless", "--screenshot", "a.png@1"}, "--screenshot: a headless run draws nothing"},
      {{"--screenshot", "a.png@1", "--headless"}, "--screenshot: a headless run draws nothing"},
      {{"--seed", "-3"}, "--seed"},
      {{"--level", "0"}, "--level"},
      {{"--bot", "fast"}, "--bot"},
      {{"--until", ""}, "--until"},
      {{"--until", "X:0"}, "--until"},
      {{"--remote", "=1"}, "--remote"},
      {{"--console", "Label"}, "--console"},
      {{"--screenshot", "a.png@-1"}, "--screenshot"},
      {{"--headless=yes"}, "takes no value"},
      {{"--mute=1"}, "takes no value"},
      {{"--no-scene-draw=1"}, "takes no value"},
      {{"--audio-out", ""}, "--audio-out"},
      {{"--window", "360"}, "--window"},
      {{"--window", "8x8"}, "--window"},
      {{"--window", "360x640x2"}, "--window"},
      {{"--safe-area", "1,2,3"}, "--safe-area"},
      {{"--safe-area", "1,2,3,4,5"}, "--safe-area"},
      {{"--safe-area", "0,-1,0,0"}, "--safe-area"},
      {{"--layout", "out.json"}, "--layout"},
      {{"--frames", "3", "--seconds", "1"}, "cannot be used together"},
      {{"--trace-only", "signal"}, "give --trace"},
      {{"--trace", "-", "--trace-only", "signal,bogus"}, "--trace-only: 'signal,bogus'"},
      {{"--trace", "-", "--trace-only", ""}, "--trace-only"},
      {{"--input", "presses.json", "--bot", "careful"}, "--input and --bot careful cannot be used together"},
      {{"--bot", "hold", "--input", "presses.json"}, "--input and --bot hold cannot be used together"},
      {{"--video-out", ""}, "--video-out: the video file path is empty"},
      {{"--video-out", "a.mp4", "--headless"}, "--video-out: a headless run draws nothing"},
      {{"--video-out", "a.mp4", "--dt", "0.05"}, "leave out --dt"},
      {{"--dt", "0.0166667", "--video-out", "a.mp4"}, "leave out --dt"},
  };
  for (const Case& c : cases) {
    auto parsed = Parse(c.args);
    // An accepted line ends the whole test here, since there would be no error text to read below.
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.args.front();
    const std::string& error = std::get<std::string>(parsed);
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

}  // namespace
}  // namespace Racer
