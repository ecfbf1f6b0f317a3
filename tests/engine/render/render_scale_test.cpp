// The scene's pixel ratio: capped at two, lowered while frames miss their deadline, raised
// again when they keep it, and settling rather than swinging when a raise does not hold.
#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Engine::RenderScaleTests {
namespace {

constexpr float kOnTime = 1.f / 60.f;
constexpr float kLate = 2.f / 60.f;

// Feeds whole windows of frames, each frame's time from the ratio drawn at that moment.
void Play(RenderScale& scale, float devicePixelRatio, int windows, const std::function<float(float)>& frameTime) {
  for (int i = 0; i < windows * RenderScale::kWindowFrames; ++i)
    scale.AddFrame(frameTime(scale.PixelRatio()), devicePixelRatio);
}

TEST(RenderScaleTest, StartsAtTheScreensRatioCappedAtTwo) {
  struct Case {
    float device, ratio, sceneScale;
  };
  for (const Case& c : std::vector<Case>{
           {3.f, 2.f, 2.f / 3.f}, {2.f, 2.f, 1.f}, {1.5f, 1.5f, 1.f}, {1.f, 1.f, 1.f}, {0.75f, 0.75f, 1.f}}) {
    RenderScale scale;
    scale.AddFrame(kOnTime, c.device);
    EXPECT_FLOAT_EQ(scale.PixelRatio(), c.ratio) << "device ratio " << c.device;
    EXPECT_FLOAT_EQ(scale.SceneScale(), c.sceneScale) << "device ratio " << c.device;
  }
}

TEST(RenderScaleTest, LateFramesLowerItAStepAWindowDownToOneAndNoFurther) {
  RenderScale scale;
  std::vector<float> seen;
  for (int window = 0; window < 6; ++window) {
    Play(scale, 3.f, 1, [](float) { return kLate; });
    seen.push_back(scale.PixelRatio());
  }
  EXPECT_EQ(seen, (std::vector<float>{1.75f, 1.5f, 1.25f, 1.f, 1.f, 1.f}));
  EXPECT_FLOAT_EQ(scale.SceneScale(), 1.f / 3.f);

  // A screen less dense than the cap starts its lowering from its own ratio, not from two.
  RenderScale plain;
  Play(plain, 1.25f, 1, [](float) { return kLate; });
  EXPECT_FLOAT_EQ(plain.PixelRatio(), 1.f);
}

TEST(RenderScaleTest, HowManyLateFramesInAWindowMoveIt) {
  struct Case {
    int lateFrames;
    float after;  // the ratio after one window from 1.5, and five clean windows before it
  };
  for (const Case& c : std::vector<Case>{{0, 1.5f},
                                         {1, 1.5f},
                                         {RenderScale::kMissesToLower - 1, 1.5f},
                                         {RenderScale::kMissesToLower, 1.25f},
                                         {RenderScale::kWindowFrames, 1.25f}}) {
    RenderScale scale;
    Play(scale, 3.f, 2, [](float) { return kLate; });  // down to 1.5
    ASSERT_FLOAT_EQ(scale.PixelRatio(), 1.5f);
    for (int i = 0; i < RenderScale::kWindowFrames; ++i) scale.AddFrame(i < c.lateFrames ? kLate : kOnTime, 3.f);
    EXPECT_FLOAT_EQ(scale.PixelRatio(), c.after) << c.lateFrames << " late frames";
  }
}

TEST(RenderScaleTest, FramesOnTimeRaiseItAgainUpToTheCap) {
  RenderScale scale;
  Play(scale, 3.f, 4, [](float) { return kLate; });
  ASSERT_FLOAT_EQ(scale.PixelRatio(), 1.f);
  Play(scale, 3.f, RenderScale::kCleanWindowsToRaise - 1, [](float) { return kOnTime; });
  EXPECT_FLOAT_EQ(scale.PixelRatio(), 1.f) << "one clean window short of a raise";
  Play(scale, 3.f, 1, [](float) { return kOnTime; });
  EXPECT_FLOAT_EQ(scale.PixelRatio(), 1.25f);
  // A window with a few late frames (too few to lower) starts the count of clean ones again.
  Play(scale, 3.f, RenderScale::kCleanWindowsToRaise - 1, [](float) { return kOnTime; });
  for (int i = 0; i < RenderScale::kWindowFrames; ++i) scale.AddFrame(i < 3 ? kLate : kOnTime, 3.f);
  Play(scale, 3.f, RenderScale::kCleanWindowsToRaise - 1, [](float) { return kOnTime; });
  EXPECT_FLOAT_EQ(scale.PixelRatio(), 1.25f);
  Play(scale, 3.f, 100, [](float) { return kOnTime; });
  EXPECT_FLOAT_EQ(scale.PixelRatio(), 2.f);
}

TEST(RenderScaleTest, SettlesWhereFramesKeepTheirDeadlineInsteadOfSwinging) {
  // A scene that keeps 60 Hz at 1.5 and below and misses above: every raise to 1.75 fails.
  RenderScale scale;
  int raisesTried = 0;
  std::vector<int> windowsBetweenTries;
  int sinceLastTry = 0;
  float before = 0.f;
  for (int window = 0; window < 2000; ++window) {
    Play(scale, 3.f, 1, [](float ratio) { return ratio > 1.5f ? kLate : kOnTime; });
    ++sinceLastTry;
    if (scale.PixelRatio() > before && before > 0.f) {
      ++raisesTried;
      windowsBetweenTries.push_back(sinceLastTry);
      sinceLastTry = 0;
    }
    before = scale.PixelRatio();
  }
  EXPECT_LE(scale.PixelRatio(), 1.75f);
  // The waits double up to their cap: a few dozen tries over 2000 windows (about 17 minutes
  // at 60 Hz), not one every few seconds.
  ASSERT_GE(windowsBetweenTries.size(), 3u);
  EXPECT_LT(windowsBetweenTries[0], windowsBetweenTries[2]);
  EXPECT_LE(raisesTried, 2000 / RenderScale::kMaxCleanWindowsToRaise + 6);
  EXPECT_GE(windowsBetweenTries.back(), RenderScale::kMaxCleanWindowsToRaise);
}

TEST(RenderScaleTest, AnotherScreenKeepsTheRatioReachedWithinItsOwnRange) {
  RenderScale scale;
  Play(scale, 3.f, 4, [](float) { return kLate; });
  ASSERT_FLOAT_EQ(scale.PixelRatio(), 1.f);
  scale.AddFrame(kOnTime, 2.f);
  EXPECT_FLOAT_EQ(scale.PixelRatio(), 1.f);
  EXPECT_FLOAT_EQ(scale.SceneScale(), 0.5f);
  scale.AddFrame(kOnTime, 0.75f);
  EXPECT_FLOAT_EQ(scale.PixelRatio(), 0.75f);
  EXPECT_FLOAT_EQ(scale.SceneScale(), 1.f);
}

}  // namespace
}  // namespace Engine::RenderScaleTests
