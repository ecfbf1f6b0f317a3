// Pausing game time by reason: the time stands still while any reason holds, and the scale
// set meanwhile comes back only with the last release; the run's own clock goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"

namespace Engine {
namespace {

TEST(TimePause, TheGameResumesOnlyWhenTheLastReasonIsReleased) {
  // Each step: an action, then one frame of 0.1 s; the game time the frame advanced.
  struct Step {
    std::string action;  // "hold X", "release X", "scale S" or ""
    float advanced;
  };
  const std::vector<Step> steps = {
      {"", 0.1f},
      {"hold settings panel", 0.f},
      {"hold interstitial", 0.f},
      // The interstitial's close sets the scale back to 1 while the panel still holds.
      {"release interstitial", 0.f},
      {"scale 1", 0.f},
      {"hold settings panel", 0.f},  // held twice is held once
      {"release hidden page", 0.f},  // not held: nothing
      {"release settings panel", 0.1f},
      {"scale 0.5", 0.05f},
      {"hold hidden page", 0.f},
      {"release hidden page", 0.05f},  // the scale set before the pause comes back
  };
  Time time;
  double runClock = 0.0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    const std::string& a = step.action;
    if (a.rfind("hold ", 0) == 0) time.HoldPause(a.substr(5));
    if (a.rfind("release ", 0) == 0) time.ReleasePause(a.substr(8));
    if (a.rfind("scale ", 0) == 0) time.SetTimeScale(std::stof(a.substr(6)));
    const double before = time.TimeSinceStart();
    time.BeginFrame(0.1f);
    EXPECT_NEAR(time.TimeSinceStart() - before, step.advanced, 1e-6);
    EXPECT_EQ(time.IsPaused(), step.advanced == 0.f);
    runClock += 0.1;
    EXPECT_NEAR(time.RunTimeSinceStart(), runClock, 1e-6) << "the run's clock never stops";
  }
  EXPECT_FALSE(time.IsPausedBy("settings panel"));
}

}  // namespace
}  // namespace Engine
