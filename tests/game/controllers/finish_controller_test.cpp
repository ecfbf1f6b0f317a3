/*
 * Drives the finish screen in a headless UI scene: a test completes a level, steps time forward,
 * taps, then reads the views and the signals recorded on the way. Time counts from the completion,
 * so steps of 1.1 s land just after the screen appears and steps of 3.1 s just after the hint,
 * when taps are accepted. Tests that loop over cases build a new world for each case, so that no
 * elapsed time, tap or stored value carries over. The last test needs no world and checks how a
 * completion signal becomes leaderboard entries.
 */
#include "game/controllers/finish_controller.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/screens/screens_test_world.h"
#include "game/views/finish_view.h"
#include "game/views/place_view.h"

namespace TessarinFramework::Game::Controllers {
namespace {

using Testing::ScreensTestWorld;

// The UI scene's finish screen with the default delays (1 s to show, 2 s more to the hint).
class FinishControllerTest : public testing::Test {
 protected:
  Views::FinishView& View() { return world.Get<Views::FinishView>(); }
  bool Shown() { return View().GetGameObject().IsActiveSelf(); }
  bool Hint() { return View().tapToContinue->IsActiveSelf(); }
  int Continues() { return world.Signals().Count("ContinueSignal"); }

  // GoogleTest makes a new fixture for each test, so this world starts unplayed every time.
  ScreensTestWorld world;
};

TEST_F(FinishControllerTest, HiddenBeforeItsFirstFrameAndUntilTheLevelIsCompleted) {
  EXPECT_FALSE(Shown());
  // Five seconds is longer than both delays together, so only the missing completion can keep the
  // screen hidden.
  world.StepSeconds(5.f);
  EXPECT_FALSE(Shown());
}

// Seconds after the completion, what the screen shows and whether a tap then continues.
TEST_F(FinishControllerTest, AppearsAfterTheShowDelayAndTakesTapsAfterTheHint) {
  struct Case {
    float tapAt;
    bool shownBeforeTap;
    bool hintBeforeTap;
    bool continues;
  };
  // The cases lie on either side of the two limits: 0.5 s is before the screen shows at 1 s, 1.5 s
  // and 2.9 s are before the hint at 3 s, and 3.2 s is past both.
  for (const Case c : {Case{0.5f, false, false, false}, Case{1.5f, true, false, false}, Case{2.9f, true, false, false},
                       Case{3.2f, true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << "tap at " << c.tapAt << " s");
    ScreensTestWorld fresh;
    fresh.CompleteLevel();
    fresh.StepSeconds(c.tapAt);
    auto& view = fresh.Get<Views::FinishView>();
    EXPECT_EQ(view.GetGameObject().IsActiveSelf(), c.shownBeforeTap);
    EXPECT_EQ(view.tapToContinue->IsActiveSelf(), c.hintBeforeTap);
    fresh.TapAndStep();
    EXPECT_EQ(fresh.Signals().Count("ContinueSignal"), c.continues ? 1 : 0);
    if (!c.continues) {
      // Not remembered: nothing happens once taps are accepted, until the next tap.
      fresh.StepSeconds(3.5f);
      // Even the earliest tap is now 0.5 + 3.5 = 4 s after the completion, past the 3 s limit, so
      // an early tap that had been queued would have fired by here.
      EXPECT_EQ(fresh.Signals().Count("ContinueSignal"), 0);
      EXPECT_TRUE(view.GetGameObject().IsActiveSelf());
    } else {
      EXPECT_FALSE(view.GetGameObject().IsActiveSelf()) << "the tap hides the screen";
    }
  }
}

TEST_F(FinishControllerTest, RowsFollowTheLeadersListWithThePlayersRowMarked) {
  struct Case {
    int place;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{1, {"Player 1", "Josh", "Stacy"}}, Case{2, {"Josh", "Player 1", "Stacy"}},
                        Case{3, {"Josh", "Stacy", "Player 1"}}}) {
    SCOPED_TRACE(::testing::Message() << "place " << c.place);
    ScreensTestWorld fresh;
    fresh.CompleteLevel(c.place);
    fresh.StepSeconds(1.1f);
    auto& rows = fresh.Get<Views::FinishView>().winnerList;
    // Fatal on purpose: the loop below uses the row index on the three expected names too, and
    // more rows would read past them.
    ASSERT_EQ(rows.size(), 3u);
    for (size_t k = 0; k < rows.size(); ++k) {
      EXPECT_TRUE(rows[k]->GetGameObject().IsActiveSelf());
      EXPECT_EQ(rows[k]->nameText->text, c.names[k]);
      // Places count from 1 and rows from 0, so place 2 marks row 1.
      const bool player = static_cast<int>(k) + 1 == c.place;
      EXPECT_EQ(rows[k]->backgroundPlayer->IsActiveSelf(), player) << "row " << k;
      EXPECT_EQ(rows[k]->backgroundAI->IsActiveSelf(), !player) << "row " << k;
    }
  }
}

TEST_F(FinishControllerTest, TheSubtitleNamesTheFinishedLevel) {
  // One, two and three digits show that the number is printed without padding.
  for (int level : {1, 12, 140}) {
    ScreensTestWorld fresh;
    fresh.CompleteLevel(2, level);
    fresh.StepSeconds(1.1f);
    EXPECT_EQ(fresh.Get<Views::FinishView>().subtitle->text, "LEVEL " + std::to_string(level) + " RESULTS");
  }
}

TEST_F(FinishControllerTest, TheContinueCarriesCollectProgressOnceEveryRewardIsCollected) {
  struct Case {
    int storedIndex;  // 0: none stored
    bool collect;
  };
  // The limit lies between 5 and 6: a stored 5 still continues without collect progress, 6 and
  // above with it.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{5, false}, Case{6, true}, Case{9, true}}) {
    SCOPED_TRACE(::testing::Message() << "stored ProgressIndex " << c.storedIndex);
    ScreensTestWorld fresh;
    // For 0 the key is left out altogether, so that case checks the default and not a stored zero.
    if (c.storedIndex) fresh.Stored().SetInt(Views::CollectProgressView::kProgressIndexKey, c.storedIndex);
    fresh.CompleteLevel();
    fresh.StepSeconds(3.1f);
    fresh.TapAndStep();
    // Last gives a pointer, so the test has to stop here if no signal fired, before the data is
    // read.
    const auto* fired = fresh.Signals().Last("ContinueSignal");
    ASSERT_NE(fired, nullptr);
    EXPECT_EQ(fired->data["IsFinish"], true);
    EXPECT_EQ(fired->data["IsCollectProgress"], c.collect);
    EXPECT_EQ(fresh.Signals().Count("LevelLoadingSignal"), c.collect ? 1 : 0) << "the next level follows at once";
  }
}

TEST_F(FinishControllerTest, EveryLevelLoadClearsTheHintAndTheAcceptedTap) {
  world.CompleteLevel();
  world.StepSeconds(3.1f);
  ASSERT_TRUE(Hint());
  world.Fire(Signals::LevelLoadedSignal(1));  // a restart without a finish
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Hint());
  EXPECT_FALSE(world.Get<FinishController>().CanContinue());
  // The screen is put back by hand so that the tap meets a visible one; otherwise the zero below
  // could come from the screen being hidden and not from the cleared state.
  View().GetGameObject().SetActive(true);
  world.TapAndStep();
  EXPECT_EQ(Continues(), 0);
}

TEST_F(FinishControllerTest, WaitsAreInGameTime) {
  world->GetTime().SetTimeScale(0.f);
  world.CompleteLevel();
  world.StepSeconds(10.f);
  EXPECT_FALSE(Shown());
  world->GetTime().SetTimeScale(1.f);
  // Had the 10 s at time scale 0 counted, the hint would be up as well. Only these 1.1 s count,
  // which is enough for the screen but not for the hint.
  world.StepSeconds(1.1f);
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(Hint());
}

TEST(LeaderboardTest, EntriesMarkThePlayersPlace) {
  // The second argument is the place, counted from 1, so 2 marks the middle entry.
  const Signals::LevelCompletedSignal signal(true, 2, {"Josh", "Player 1", "Stacy"}, 4);
  const std::vector<Views::LeaderboardEntry> expected = {{"Josh", false}, {"Player 1", true}, {"Stacy", false}};
  EXPECT_EQ(LeaderboardOf(signal), expected);
  // Past the third place the list holds no player at all.
  EXPECT_EQ(LeaderboardOf(Signals::LevelCompletedSignal(true, 4, {"Josh", "Stacy"}, 4)),
            (std::vector<Views::LeaderboardEntry>{{"Josh", false}, {"Stacy", false}}));
}

}  // namespace
}  // namespace TessarinFramework::Game::Controllers
