/*
 * Checks DecideAI as a plain function: a profile, a view of one car and a scripted list of draws
 * go in, and the returned action, move and optional speed bound are compared with the expected
 * ones. A range that contains the distance to the player decides first; without a match the chance
 * rule for straights or turns applies. The script also pins how many draws a decision takes, since
 * both an extra draw and a leftover one fail the table test. Two further tests fix the bounds
 * asked of the random source and the behaviour at chances 0 and 100.
 */
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/cars/ai_control.h"
#include "game/content/ai_settings.h"

namespace TessarinFramework::Game {
namespace {

using Settings::Game::AIData;
using Move = AIDecision::Move;

// Hands out scripted draws and remembers which ranges were asked for.
struct ScriptedRandom {
  std::deque<int> draws;
  std::vector<std::pair<int, int>> asked;
  // The returned function captures this, so the ScriptedRandom has to stay alive and in place for
  // as long as the source is used.
  AIRandomSource Source() {
    return [this](int lo, int hi) {
      asked.emplace_back(lo, hi);
      EXPECT_FALSE(draws.empty()) << "an unexpected draw from " << lo << " to " << hi;
      // EXPECT_FALSE records the failure but does not stop, so this return keeps front() from
      // being called on an empty queue.
      if (draws.empty()) return lo;
      const int value = draws.front();
      draws.pop_front();
      return value;
    };
  }
};

// The order of the ranges is kept, and it matters because the first match wins.
AIData Profile(std::vector<AIData::RangeAction> ranges = {}) {
  AIData data;  // chances 90 / 10 on a straight, 20 / 100 in a turn
  data.aroundPlayer = std::move(ranges);
  return data;
}
AIData::RangeAction Range(float from, float to, AIAction action, float chance = 0.f) {
  return {from, to, action, chance};
}

// A car with startSpeed 1 and a speed band of 6 to 15.
AIView View(float speed, float driftAngle = 0.f, std::optional<float> limit = std::nullopt, float toPlayer = 0.f) {
  // A drift angle other than 0, of either sign, makes the view a turn. A limit with angle 0 still
  // counts as a straight.
  AIView view;
  view.toPlayer = toPlayer;
  view.driftAngle = driftAngle;
  view.maxSpeedOnTurn = limit;
  view.speed = speed;
  view.startSpeed = 1.f;
  view.minAISpeed = 6.f;
  view.maxAISpeed = 15.f;
  return view;
}

struct DecisionCase {
  std::string name;
  AIData data;
  AIView view;
  // The exact draws the decision must use, in order; an empty list means it must decide without
  // drawing.
  std::vector<int> draws;
  AIDecision expected;
};

TEST(AIDecisionTable, DecidesAsTheTableSays) {
  // The first two ranges overlap from 0.03 to 0.05 to show that order decides, and the gap between
  // 0.2 and 0.3 leaves 0.25 without a match.
  const AIData racer =
      Profile({Range(0.01f, 0.05f, AIAction::HoldSpeed), Range(0.03f, 0.2f, AIAction::RaiseSpeed),
               Range(-0.2f, -0.01f, AIAction::BelowSpeed), Range(0.3f, 0.5f, AIAction::RaiseSpeedWithFailTurn, 40.f),
               Range(-0.5f, -0.3f, AIAction::RandomSpeed)});
  // A draw passes when it is at most the chance, so 90 passes a chance of 90 and 91 does not. The
  // raise is drawn first and the brake only if the raise does not happen. A move blocked by the
  // band still uses its draw: at speed 15 the draw of 1 would raise but is skipped, and 5 then
  // brakes. A brake is bounded by the larger of startSpeed 1 and the band's 6. A raise from a
  // range is bounded by 15, or in a turn by the lower of 15 and the limit; a raise by chance has
  // no bound.
  const std::vector<DecisionCase> table = {
      // The chance rule on a straight (90 raise, 10 brake).
      {"straight raise passes at 90", Profile(), View(10.f), {90}, {AIAction::None, Move::Raise, std::nullopt}},
      {"straight raise fails at 91, brake passes at 10",
       Profile(),
       View(10.f),
       {91, 10},
       {AIAction::None, Move::Below, 6.f}},
      {"straight raise and brake fail", Profile(), View(10.f), {91, 11}, {AIAction::None, Move::Keep, std::nullopt}},
      {"at the top of the band the raise is skipped even when drawn",
       Profile(),
       View(15.f),
       {1, 5},
       {AIAction::None, Move::Below, 6.f}},
      {"no brake at the floor of the band", Profile(), View(6.f), {95, 1}, {AIAction::None, Move::Keep, std::nullopt}},
      // The chance rule in a turn (20 raise, 100 brake); the limit plays no part.
      {"turn raise passes at 20",
       Profile(),
       View(10.f, -20.f, 30.f),
       {20},
       {AIAction::None, Move::Raise, std::nullopt}},
      {"turn brakes always otherwise",
       Profile(),
       View(10.f, 20.f, 30.f),
       {21, 100},
       {AIAction::None, Move::Below, 6.f}},
      // Ranges: inclusive ends, first match wins.
      {"range start is inclusive",
       racer,
       View(10.f, 0.f, std::nullopt, 0.01f),
       {},
       {AIAction::HoldSpeed, Move::Keep, std::nullopt}},
      {"overlap: the earlier range applies",
       racer,
       View(14.f, 20.f, 12.f, 0.04f),
       {},
       {AIAction::HoldSpeed, Move::Raise, 12.f}},
      {"hold in a turn below the limit does nothing",
       racer,
       View(10.f, 20.f, 12.f, 0.05f),
       {},
       {AIAction::HoldSpeed, Move::Keep, std::nullopt}},
      {"range end is inclusive",
       racer,
       View(10.f, 0.f, std::nullopt, 0.2f),
       {},
       {AIAction::RaiseSpeed, Move::Raise, 15.f}},
      {"raise in a turn is bounded by the lower of band and limit",
       racer,
       View(10.f, 20.f, 12.f, 0.1f),
       {},
       {AIAction::RaiseSpeed, Move::Raise, 12.f}},
      {"raise in a turn above the band keeps the band",
       racer,
       View(10.f, 20.f, 40.f, 0.1f),
       {},
       {AIAction::RaiseSpeed, Move::Raise, 15.f}},
      {"raise on a turn with angle 0 counts as straight",
       racer,
       View(10.f, 0.f, 12.f, 0.1f),
       {},
       {AIAction::RaiseSpeed, Move::Raise, 15.f}},
      {"below floors at the larger of startSpeed and band",
       racer,
       View(3.f, 0.f, std::nullopt, -0.1f),
       {},
       {AIAction::BelowSpeed, Move::Below, 6.f}},
      {"fail-turn raise passes at its chance",
       racer,
       View(10.f, 20.f, 30.f, 0.4f),
       {40},
       {AIAction::RaiseSpeedWithFailTurn, Move::Raise, std::nullopt}},
      {"fail-turn raise misses above its chance",
       racer,
       View(10.f, 20.f, 30.f, 0.4f),
       {41},
       {AIAction::RaiseSpeedWithFailTurn, Move::Keep, std::nullopt}},
      {"random 0 raises", racer, View(10.f, 0.f, std::nullopt, -0.4f), {0}, {AIAction::RaiseSpeed, Move::Raise, 15.f}},
      {"random 1 brakes", racer, View(10.f, 0.f, std::nullopt, -0.4f), {1}, {AIAction::BelowSpeed, Move::Below, 6.f}},
      {"no range matches: chance rule, named None",
       racer,
       View(10.f, 0.f, std::nullopt, 0.25f),
       {90},
       {AIAction::None, Move::Raise, std::nullopt}},
  };
  for (const DecisionCase& c : table) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so no draws carry over into the next.
    ScriptedRandom random;
    random.draws.assign(c.draws.begin(), c.draws.end());
    EXPECT_EQ(DecideAI(c.data, c.view, random.Source()), c.expected);
    EXPECT_TRUE(random.draws.empty()) << "draws left over: the decision drew fewer times than expected";
  }
}

TEST(AIDecisionTable, DrawsComeFromOneToOneHundredAndZeroOrOneForRandomSpeed) {
  ScriptedRandom random;
  // 95 misses the raise chance of 90, which forces the second draw for the brake; a first draw
  // that passed would leave only one request to record.
  random.draws = {95, 50};
  DecideAI(Profile(), View(10.f), random.Source());
  random.draws = {1};
  // The range from -1 to 1 contains the view's default distance of 0, so RandomSpeed applies. The
  // same ScriptedRandom serves both calls, so the requests pile up in one list.
  DecideAI(Profile({Range(-1.f, 1.f, AIAction::RandomSpeed)}), View(10.f), random.Source());
  EXPECT_EQ(random.asked, (std::vector<std::pair<int, int>>{{1, 100}, {1, 100}, {0, 1}}));
}

TEST(AIDecisionTable, ChancesZeroAndHundredAreNeverAndAlways) {
  // Draws start at 1, so even the lowest is above a chance of 0 and the car keeps its speed.
  AIData data = Profile({Range(-1.f, 1.f, AIAction::RaiseSpeedWithFailTurn, 0.f)});
  for (int draw : {1, 50, 100}) {
    ScriptedRandom random;
    random.draws = {draw};
    EXPECT_EQ(DecideAI(data, View(10.f), random.Source()).move, Move::Keep) << draw;
  }
  // Raises the chance of the same range in place. The highest draw, 100, is not above 100, so
  // every draw tried here passes.
  data.aroundPlayer[0].chanceAction = 100.f;
  for (int draw : {1, 50, 100}) {
    ScriptedRandom random;
    random.draws = {draw};
    EXPECT_EQ(DecideAI(data, View(10.f), random.Source()).move, Move::Raise) << draw;
  }
}

}  // namespace
}  // namespace TessarinFramework::Game
