/*
 * Checks how a car's distance over time is recorded, stored as text and read back. A made-up
 * distance curve goes frame by frame into a recorder, whose Finish gives the run; the run is
 * encoded, decoded and then asked for distances, which must match the curve. The refusal cases
 * spoil one field of a good text, or the text as a whole, and look for the reason in the error.
 */
#include "game/ghosts/ghost_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace TessarinFramework::Game::Ghosts::GhostRunTests {
namespace {

// A car's distance over a minute: a standing start with a jump in speed, speeding up,
// braking for a turn, a stop of two seconds (a failure), then flat out.
double ProfileAt(float t) {
  if (t < 2.f) return 0.0;
  if (t < 10.f) return 5.0 * (t - 2.f) + 2.0 * (t - 2.f) * (t - 2.f);
  // This is 168, the value the speeding-up branch reaches at 10 s. The speed there is 5 + 4 * 8 =
  // 37, the factor of the next branch, so neither distance nor speed jumps where the braking
  // begins.
  const double at10 = 5.0 * 8 + 2.0 * 64;
  if (t < 14.f) return at10 + 37.0 * (t - 10.f) - 4.0 * (t - 10.f) * (t - 10.f);
  // 168 + 148 - 64 = 252, held during the stop; the last branch starts from it too.
  const double at14 = at10 + 37.0 * 4 - 4.0 * 16;
  if (t < 16.f) return at14;
  return at14 + 40.0 * (t - 16.f);
}

GhostRun RecordProfile(float seconds, float frame) {
  GhostRecorder recorder;
  int frames = 0;
  // The time is the frame count times the frame length, not a running sum, so rounding does not
  // pile up and the times match those the round-trip test asks for.
  for (float t = 0.f; t <= seconds; t = static_cast<float>(++frames) * frame) recorder.Add(t, ProfileAt(t));
  return recorder.Finish("Level1Scene", seconds);
}

TEST(GhostRun, StoredRunGivesBackEveryFrameWithinItsQuantum) {
  const GhostRun run = RecordProfile(60.f, kGhostStep);
  const std::string text = EncodeGhostRun(run);
  std::string error;
  const auto back = DecodeGhostRun(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->track, "Level1Scene");
  EXPECT_FLOAT_EQ(back->raceTime, 60.f);
  ASSERT_EQ(back->distances.size(), run.distances.size());
  ASSERT_GE(back->distances.size(), 3600u);
  for (int frame = 0; frame < static_cast<int>(back->distances.size()); ++frame) {
    const float t = static_cast<float>(frame) * kGhostStep;
    ASSERT_NEAR(back->DistanceAt(t), ProfileAt(t), kGhostQuantum) << "frame " << frame;
  }
  // A few kilobytes for a minute's race.
  EXPECT_LT(text.size(), 3000u) << text.size();
}

TEST(GhostRun, UnevenWindowFramesAreResampledOntoTheGrid) {
  GhostRecorder recorder;
  float t = 0.f;
  for (int i = 0; t < 30.f; ++i) {
    recorder.Add(t, ProfileAt(t));
    t += (i % 3 == 0) ? 0.031f : 0.009f;  // frames of 9 to 31 ms
  }
  const GhostRun run = recorder.Finish("Track", 30.f);
  // Between frames the recorder can only draw a straight line: off by at most the curve's
  // bend over one long frame.
  for (float s = 0.5f; s < 29.f; s += 0.37f) EXPECT_NEAR(run.DistanceAt(s), ProfileAt(s), 0.01) << s;
}

TEST(GhostRun, DistanceHoldsAtBothEnds) {
  GhostRun run;
  // Samples lie one kGhostStep apart from time 0, so half a step reads halfway between 3 and 4.
  run.distances = {3.0, 4.0, 6.0};
  EXPECT_DOUBLE_EQ(run.DistanceAt(-1.f), 3.0);
  EXPECT_DOUBLE_EQ(run.DistanceAt(0.5f * kGhostStep), 3.5);
  EXPECT_DOUBLE_EQ(run.DistanceAt(100.f), 6.0);
  EXPECT_DOUBLE_EQ(GhostRun{}.DistanceAt(1.f), 0.0);
}

TEST(GhostRun, DamagedOrForeignTextIsRefusedWithItsReason) {
  const nlohmann::json good = nlohmann::json::parse(EncodeGhostRun(RecordProfile(5.f, kGhostStep)));
  // Gives the good text with one field replaced; a null value removes the field instead.
  const auto with = [&](const char* key, nlohmann::json value) {
    nlohmann::json changed = good;
    if (value.is_null())
      changed.erase(key);
    else
      changed[key] = value;
    return changed.dump();
  };
  // One case keeps about half of this stream, rounded down to a multiple of four characters (52
  // would become 24), so that it is refused for ending early and not for its base64.
  const std::string stream = good["distances"];
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {good.dump().substr(0, good.dump().size() / 2), "not a JSON object"},
      {with("format", "tessarin-racer-replay"), "not a ghost run"},
      {with("version", 2), "another version"},
      {with("track", nullptr), "missing or of the wrong type"},
      {with("raceTime", -1), "raceTime"},
      {with("raceTime", 1e9), "raceTime"},
      {with("samples", 0), "samples"},
      {with("samples", 1e12), "samples"},
      {with("samples", good["samples"].get<int>() + 5), "ends after"},
      {with("samples", good["samples"].get<int>() - 5), "more than"},
      {with("distances", "not base64!"), "base64"},
      {with("distances", stream.substr(0, stream.size() / 2 / 4 * 4)), "ends after"},
      // Escaped steps of the largest size run off any track at once.
      {with("distances", "////////////"), "range of a track"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeGhostRun(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error << " / " << c.text;
  }
}

TEST(GhostRun, RecorderStopsAtItsLongestRun) {
  GhostRecorder recorder;
  // The ten extra steps only bound the loop: a recorder that never filled up would fail the check
  // below instead of running on.
  for (int i = 0; i < static_cast<int>(kGhostMaxSeconds / kGhostStep) + 10 && !recorder.Full(); ++i)
    recorder.Add(static_cast<float>(i) * kGhostStep, i * 0.5);
  EXPECT_TRUE(recorder.Full());
}

}  // namespace
}  // namespace TessarinFramework::Game::Ghosts::GhostRunTests
