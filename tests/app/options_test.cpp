#include "app/options.h"

#include <gtest/gtest.h>

namespace Racer {
namespace {

std::variant<RacerOptions, std::string> Parse(std::vector<std::string> args) { return ParseOptions(args); }

TEST(RacerOptions, ParsesEveryValuedOption) {
  auto parsed = Parse({"--headless",   "--scene",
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
                       "--mute",       "--dev"});
  ASSERT_TRUE(std::holds_alternative<RacerOptions>(parsed)) << std::get<std::string>(parsed);
  const RacerOptions& o = std::get<RacerOptions>(parsed);
  EXPECT_TRUE(o.headless);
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
  EXPECT_EQ(o.remote[1], std::make_pair(std::string("CarData"), std::string("")));
  ASSERT_EQ(o.console.size(), 1u);
  EXPECT_EQ(o.console[0].label, "Set All Car Params");
  EXPECT_DOUBLE_EQ(o.console[0].seconds, 1.5);
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].path, "a@b.png");  // split at the last '@'
  EXPECT_DOUBLE_EQ(o.screenshots[0].seconds, 3.0);
  EXPECT_EQ(o.audioOut, "run.wav");
  EXPECT_TRUE(o.mute);
  // A script is the finger, so it goes without a bot (or with "none").
  auto scripted = Parse({"--input", "in.json", "--bot", "none"});
  ASSERT_TRUE(std::holds_alternative<RacerOptions>(scripted)) << std::get<std::string>(scripted);
  EXPECT_EQ(std::get<RacerOptions>(scripted).input, "in.json");
}

TEST(RacerOptions, DefaultsHold) {
  const RacerOptions o = std::get<RacerOptions>(Parse({}));
  EXPECT_FALSE(o.headless);
  EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60.0);
  EXPECT_FALSE(o.dtGiven);  // a window follows real time
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.bot, "none");
  EXPECT_FALSE(o.frames || o.seconds || o.until || o.level || o.audioOut || o.mute);
}

TEST(RacerOptions, TraceOnlyTakesAListOfCategories) {
  auto parsed = Parse({"--trace", "t.jsonl", "--trace-only", "signal,sound,other"});
  ASSERT_TRUE(std::holds_alternative<RacerOptions>(parsed)) << std::get<std::string>(parsed);
  const auto& o = std::get<RacerOptions>(parsed);
  EXPECT_EQ(o.traceOnly, (std::set<std::string, std::less<>>{"other", "signal", "sound"}));
}

TEST(RacerOptions, RejectsBadCommandLinesWithOneLineErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames: 'ten'"},
      {{"--frames", "-1"}, "--frames"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--dt", "0"}, "--dt"},
      {{"--dt", "2"}, "--dt"},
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
      {{"--audio-out", ""}, "--audio-out"},
      {{"--frames", "3", "--seconds", "1"}, "cannot be used together"},
      {{"--trace-only", "signal"}, "give --trace"},
      {{"--trace", "-", "--trace-only", "signal,bogus"}, "--trace-only: 'signal,bogus'"},
      {{"--trace", "-", "--trace-only", ""}, "--trace-only"},
      {{"--input", "presses.json", "--bot", "careful"}, "--input and --bot careful cannot be used together"},
      {{"--bot", "hold", "--input", "presses.json"}, "--input and --bot hold cannot be used together"},
  };
  for (const Case& c : cases) {
    auto parsed = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.args.front();
    const std::string& error = std::get<std::string>(parsed);
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

}  // namespace
}  // namespace Racer
