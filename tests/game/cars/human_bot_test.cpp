// The human-like bot's decisions, frame by frame, against scripted draws.
#include "game/cars/human_bot.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using TessarinFramework::Game::HumanBotDriver;
using TessarinFramework::Game::HumanBotView;
using TessarinFramework::Game::Settings::Game::HumanBotSettings;

// Draws in the order the driver asks for them; 0.5 once the script runs out.
struct ScriptedDraws {
  std::deque<double> draws;
  double operator()() {
    if (draws.empty()) return 0.5;
    const double d = draws.front();
    draws.pop_front();
    return d;
  }
};

HumanBotSettings Plain() {
  HumanBotSettings s;
  s.reactionMinSeconds = 0.2f;
  s.reactionMaxSeconds = 0.4f;
  s.reactionJitterSeconds = 0.f;
  s.lateLiftChancePercent = 0.f;
  s.earlyLiftChancePercent = 0.f;
  s.firstLapExtraSeconds = 0.f;
  return s;
}

// The first time at which the finger is up, stepping 10 ms frames through a zone whose green
// ends at 20 while the car goes 25 from t = 1 s.
std::optional<double> FirstLift(const HumanBotSettings& settings, std::deque<double> draws, bool firstLap = false) {
  HumanBotDriver driver(settings, ScriptedDraws{std::move(draws)});
  for (int frame = 0; frame <= 300; ++frame) {
    HumanBotView view;
    view.time = frame * 0.01;
    view.firstLap = firstLap;
    view.speed = 18.f;
    if (view.time >= 0.5) view.greenBelow = 20.f;
    view.enteredZone = frame == 50;
    if (view.time >= 1.0) view.speed = 25.f;
    if (!driver.Decide(view)) return view.time;
  }
  return std::nullopt;
}

TEST(HumanBotTest, LiftsLateByItsReactionAndItsMistakes) {
  struct Case {
    const char* name;
    HumanBotSettings settings;
    std::deque<double> draws;  // the race's reaction, the zone's early-lift draw, then the decision's
    bool firstLap;
    double lift;  // when the finger comes up
  };
  HumanBotSettings late = Plain();
  late.lateLiftChancePercent = 50.f;
  late.lateLiftExtraSeconds = 0.3f;
  HumanBotSettings jittery = Plain();
  jittery.reactionJitterSeconds = 0.1f;
  HumanBotSettings early = Plain();
  early.earlyLiftChancePercent = 50.f;
  early.earlyLiftMarginSpeed = 4.f;  // at 18 the arrow is still green, but only just
  HumanBotSettings rookie = Plain();
  rookie.firstLapExtraSeconds = 0.15f;
  const Case cases[] = {
      {"the slowest reaction", Plain(), {0.999}, false, 1.4},
      {"the quickest reaction", Plain(), {0.0}, false, 1.2},
      {"a late lift", late, {0.0, /*early?*/ 0.5, /*jitter*/ 0.5, /*late?*/ 0.1}, false, 1.5},
      {"no late lift", late, {0.0, 0.5, 0.5, 0.9}, false, 1.2},
      {"jitter", jittery, {0.0, 0.5, /*jitter*/ 1.0}, false, 1.3},
      {"an early lift", early, {0.0, /*zone: early*/ 0.1}, false, 0.7},
      {"the first lap", rookie, {0.0}, true, 1.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> lift = FirstLift(c.settings, c.draws, c.firstLap);
    ASSERT_TRUE(lift);
    EXPECT_NEAR(*lift, c.lift, 0.011);
  }
}

TEST(HumanBotTest, HoldsAgainAfterItsReactionAndForgetsAChangeOfMindItUndid) {
  HumanBotDriver driver(Plain(), ScriptedDraws{{0.0}});  // reacts in 0.2 s
  std::vector<std::pair<double, bool>> timeline;
  bool last = true;
  for (int frame = 0; frame <= 400; ++frame) {
    HumanBotView view;
    view.time = frame * 0.01;
    view.greenBelow = 20.f;
    // Too fast from 1.0 to 2.0 s, then slow again; a blip of too fast at 3.0-3.1 s is shorter
    // than the reaction and never reaches the finger.
    const bool fast = (view.time >= 1.0 && view.time < 2.0) || (view.time >= 3.0 && view.time < 3.1);
    view.speed = fast ? 25.f : 15.f;
    const bool held = driver.Decide(view);
    if (held != last) timeline.emplace_back(view.time, held);
    last = held;
  }
  ASSERT_EQ(timeline.size(), 2u);
  EXPECT_NEAR(timeline[0].first, 1.2, 0.011);
  EXPECT_FALSE(timeline[0].second);
  EXPECT_NEAR(timeline[1].first, 2.2, 0.011);
  EXPECT_TRUE(timeline[1].second);
}

}  // namespace
