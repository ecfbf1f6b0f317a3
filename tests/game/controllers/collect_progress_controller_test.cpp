/*
 * Plays the reward-progress screen in a simulated game: a test fires a finish continue, steps the
 * time, taps, and then reads both the view and the stored progress. Each showing adds about a
 * third to the bar, and the group is counted only when a full bar's sequence has run to its end.
 * The closing tap sends another continue, which loads the next level and resets the screen. Stored
 * progress is read when the UI scene is made, so a test that plants values must unload and load
 * that scene before it looks.
 */
#include "game/controllers/collect_progress_controller.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/screens_test_world.h"
#include "game/views/collect_progress_view.h"

namespace TessarinFramework::Game::Controllers {
namespace {

using Testing::ScreensTestWorld;
using Views::CollectProgressView;

// The reward-progress screen with the default timings: a fill takes 1 s, then 1 s of pause
// (and, once the bar reaches 0.9, a reveal and 1 s more); the hint comes after 2 s.
class CollectProgressTest : public testing::Test {
 protected:
  // Looked up anew on each call, so the helpers still find the right view after a test has remade
  // the UI scene.
  static CollectProgressView& View(ScreensTestWorld& w) { return w.Get<CollectProgressView>(); }
  static bool Shown(ScreensTestWorld& w) { return View(w).GetGameObject().IsActiveSelf(); }
  // An item counts as revealed once its model object is active; whether the bar is visible is
  // asked separately.
  static bool Revealed(ScreensTestWorld& w, size_t item) {
    return View(w).spritesProgress.at(item).Model->IsActiveSelf();
  }
  static bool BarVisible(ScreensTestWorld& w) { return View(w).progressImage->GetGameObject().IsActiveSelf(); }
  static std::string Percent(ScreensTestWorld& w) { return View(w).progressText->text; }
  // A continue from the finish screen, then the sequence and the tap that closes the screen.
  static void ShowAndClose(ScreensTestWorld& w, float tapAt = 3.5f) {
    w.Fire(Signals::ContinueSignal(true, false));
    // The default of 3.5 s outlasts the longest sequence of a one-item group, about 3 s with a
    // reveal, so the tap finds the progress settled. An earlier tapAt can cut the sequence short.
    w.StepSeconds(tapAt);
    TapAndAwaitNextLevel(w);
  }
  // The closing tap, and the next level's load that it starts (which resets the screens).
  static void TapAndAwaitNextLevel(ScreensTestWorld& w) {
    // Counted before the tap, so the wait below ends on a new load and not on one from an earlier
    // showing.
    const int loaded = w.Signals().Count("LevelLoadedSignal");
    w.TapAndStep();
    EXPECT_TRUE(w.StepUntil([&] { return w.Signals().Count("LevelLoadedSignal") > loaded; }));
  }

  // Each test gets its own world with nothing stored. The helpers take the world as a parameter
  // because several tests build a fresh one for each case.
  ScreensTestWorld world;
};

TEST_F(CollectProgressTest, EachFinishFillsAThirdAndTheThirdRevealsTheRewardAndStartsTheNextGroup) {
  struct Case {
    const char* percent;
    float fillAfter;
    bool revealed;
    int storedIndex;  // 0: not stored yet
    float storedFill;
    const char* picture;  // of the group being collected after the showing
  };
  // The rows build on each other in one world. The fill goes 0.333, 0.666, 0.999; the last is past
  // 0.9, so the reward is revealed, the index becomes 2 and the fill returns to 0. The fourth row
  // then starts group 2 from an empty bar.
  const Case showings[] = {
      {"33%", 0.333f, false, 0, 0.333f, "Wheel"},
      {"67%", 0.666f, false, 0, 0.666f, "Wheel"},
      {"100%", 0.f, true, 2, 0.f, "Wheel"},
      {"33%", 0.333f, false, 2, 0.333f, "Bolt"},
  };
  int n = 0;
  for (const Case& c : showings) {
    SCOPED_TRACE(::testing::Message() << "showing " << ++n);
    world.Fire(Signals::ContinueSignal(true, false));
    EXPECT_TRUE(Shown(world));
    world.StepSeconds(3.5f);
    EXPECT_EQ(Percent(world), c.percent) << "the text keeps its last value at the group's end";
    EXPECT_NEAR(View(world).Fill(), c.fillAfter, 1e-4f);
    EXPECT_EQ(Revealed(world, 0), c.revealed);
    // The revealed model takes the bar's place, so exactly one of the two is visible.
    EXPECT_EQ(BarVisible(world), !c.revealed);
    EXPECT_EQ(world.StoredProgressIndex(), c.storedIndex);
    EXPECT_NEAR(world.StoredCollectProgress(), c.storedFill, 1e-4f);
    // After the third showing the picture is still the old group's, although the stored index is
    // already 2; the new picture is there by the next showing.
    EXPECT_EQ(View(world).progressImage->sprite, c.picture);
    TapAndAwaitNextLevel(world);
    EXPECT_FALSE(Shown(world));
    // The last continue is the one the closing tap sent. IsFinish is false, so it cannot open this
    // screen again, and IsCollectProgress is true, which moves the game on to the next level.
    const auto* last = world.Signals().Last("ContinueSignal");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->data["IsFinish"], false);
    EXPECT_EQ(last->data["IsCollectProgress"], true);
  }
  EXPECT_EQ(world.Signals().Count("LevelLoadingSignal"), 4) << "every closing tap loads the next level";
}

TEST_F(CollectProgressTest, TheFillAnimatesAndTheHintComesAfterItsDelay) {
  world.Fire(Signals::ContinueSignal(true, false));
  EXPECT_EQ(Percent(world), "0%");
  world.StepSeconds(0.5f);
  // Half of the 1 s fill has run, so the bar stands near 0.1665. The tolerance of 0.02 allows
  // about 0.06 s of difference in the stepping.
  EXPECT_NEAR(View(world).Fill(), 0.333f * 0.5f, 0.02f);
  EXPECT_FALSE(View(world).tapToContinue->IsActiveSelf());
  world.TapAndStep();  // too early: neither taken nor remembered
  EXPECT_TRUE(Shown(world));
  // This brings the showing to a little over 2.1 s, just past the hint's delay of 2 s.
  world.StepSeconds(1.6f);
  EXPECT_TRUE(View(world).tapToContinue->IsActiveSelf());
  // Had the early tap been remembered, it would have closed the screen by now.
  world.StepSeconds(1.f);
  EXPECT_TRUE(Shown(world));
  EXPECT_EQ(world.Signals().Count("ContinueSignal"), 1) << "only the finish continue of the test";
}

TEST_F(CollectProgressTest, ATapBeforeTheGroupEndsIsCompletedAtTheNextShowing) {
  ShowAndClose(world);
  ShowAndClose(world);
  // Third showing: the reveal comes about 2 s in, the group's end about 3 s in.
  world.Fire(Signals::ContinueSignal(true, false));
  // 2.5 s falls between the reveal and the group's end, so the tap is accepted while the group is
  // still uncounted.
  world.StepSeconds(2.5f);
  ASSERT_TRUE(Revealed(world, 0));
  TapAndAwaitNextLevel(world);
  EXPECT_EQ(world.StoredProgressIndex(), 0) << "the group is not counted yet";
  // The fill is stored before the group's end, so the full bar outlives the early tap and the next
  // showing can finish the group.
  EXPECT_NEAR(world.StoredCollectProgress(), 0.999f, 1e-4f);

  world.Fire(Signals::ContinueSignal(true, false));
  EXPECT_EQ(Percent(world), "100%") << "the next showing starts from the stored, full bar";
  EXPECT_FALSE(Revealed(world, 0)) << "shown again from the bar";
  world.StepSeconds(3.5f);
  EXPECT_TRUE(Revealed(world, 0));
  // Nothing was stored for the index until now, which stands for group 1, so counting the group
  // stores 2.
  EXPECT_EQ(world.StoredProgressIndex(), 2);
  EXPECT_EQ(world.StoredCollectProgress(), 0.f);
}

// A new run reads the stored progress: a fill above 1 shows as a full bar and 100%.
TEST_F(CollectProgressTest, StoredProgressIsTakenAtStartUp) {
  struct Case {
    int index;
    float fill;
    const char* percentOnShow;
    bool completes;
    const char* picture;
  };
  // A third is added to each stored fill, and the group completes if the bar then reaches 0.9.
  // From 0.333 it gets to 0.666 and group 3 stays; from 0.666 it gets to 0.999 and group 5 gives
  // way to index 6.
  for (const Case c : {Case{1, 0.999f, "100%", true, "Wheel"}, Case{1, 1.5f, "100%", true, "Wheel"},
                       Case{3, 0.333f, "33%", false, "Helmet"}, Case{5, 0.666f, "67%", true, "Trophy"}}) {
    SCOPED_TRACE(::testing::Message() << "group " << c.index << " at " << c.fill);
    ScreensTestWorld fresh;
    fresh.Stored().SetInt(CollectProgressView::kProgressIndexKey, c.index);
    fresh.Stored().SetFloat(CollectProgressView::kCollectProgressKey, c.fill);
    ScreensTestWorld& restarted = fresh;
    // The view reads the store when it is made, so make the UI scene anew.
    ASSERT_TRUE(restarted.UnloadScene("UIScene"));
    restarted.LoadScene("UIScene");
    restarted.Step();
    // Checked before any continue is fired, so the group and picture can come only from the store.
    EXPECT_EQ(View(restarted).CurrentGroup(), c.index);
    EXPECT_EQ(View(restarted).progressImage->sprite, c.picture);
    restarted.Fire(Signals::ContinueSignal(true, false));
    EXPECT_EQ(Percent(restarted), c.percentOnShow);
    restarted.StepSeconds(3.5f);
    EXPECT_EQ(restarted.StoredProgressIndex(), c.completes ? c.index + 1 : c.index);
  }
}

// A damaged negative group or fill is mended when read, with a warning; the values the game
// writes itself (0, a fill a little above 1) stay as they are.
TEST_F(CollectProgressTest, NegativeStoredProgressIsMendedOnRead) {
  struct Case {
    int index;
    float fill;
    int mendedIndex;
    float mendedFill;
    int warnings;
  };
  // Each value is mended on its own: a negative index becomes 1, a negative fill becomes 0, and
  // each mending logs one warning. With -1 and -1e30 both are mended, hence 2 warnings.
  for (const Case c : {Case{-3, 0.333f, 1, 0.333f, 1}, Case{2, -0.5f, 2, 0.f, 1}, Case{-1, -1e30f, 1, 0.f, 2},
                       Case{0, 0.f, 0, 0.f, 0}, Case{2, 1.2f, 2, 1.2f, 0}}) {
    SCOPED_TRACE(::testing::Message() << "group " << c.index << " at " << c.fill);
    ScreensTestWorld fresh;
    fresh.Stored().SetInt(CollectProgressView::kProgressIndexKey, c.index);
    fresh.Stored().SetFloat(CollectProgressView::kCollectProgressKey, c.fill);
    ASSERT_TRUE(fresh.UnloadScene("UIScene"));
    fresh.LoadScene("UIScene");
    fresh.Step();
    // The mended values are written back to the store, not only held by the view, so the next
    // start reads good ones.
    EXPECT_EQ(fresh.Stored().GetInt(CollectProgressView::kProgressIndexKey), c.mendedIndex);
    EXPECT_EQ(fresh.Stored().GetFloat(CollectProgressView::kCollectProgressKey), c.mendedFill);
    EXPECT_EQ(View(fresh).CurrentGroup(), c.mendedIndex);
    EXPECT_EQ(fresh.CountLogged("below 0; set to"), c.warnings);
  }
}

TEST_F(CollectProgressTest, OnlyAFinishContinueWhileRewardsRemainOpensTheScreen) {
  struct Case {
    int storedIndex;  // 0: none
    bool isFinish;
    bool opens;
  };
  // Index 5 is the last group with rewards; 6 means all are collected, so even a finish continue
  // leaves the screen closed.
  for (const Case c :
       {Case{0, true, true}, Case{5, true, true}, Case{6, true, false}, Case{0, false, false}, Case{2, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "index " << c.storedIndex << ", IsFinish " << c.isFinish);
    ScreensTestWorld fresh;
    // For 0 the key is left unset, which is the state of a new player, rather than stored as 0.
    if (c.storedIndex) fresh.Stored().SetInt(CollectProgressView::kProgressIndexKey, c.storedIndex);
    // IsCollectProgress false, so the level stays and the screen is all that can react.
    fresh.Fire(Signals::ContinueSignal(c.isFinish, false));
    EXPECT_EQ(Shown(fresh), c.opens);
  }
}

TEST_F(CollectProgressTest, ALevelLoadHidesTheScreenAndClearsTheAcceptedTap) {
  world.Fire(Signals::ContinueSignal(true, false));
  // 2.2 s is past the hint's delay, so a tap would be accepted from here on.
  world.StepSeconds(2.2f);
  ASSERT_TRUE(world.Get<CollectProgressController>().CanContinue());
  // Fired directly, without a tap, to show that the reset hangs on the level load itself and not
  // on the way the screen was closed.
  world.Fire(Signals::LevelLoadedSignal(2));
  EXPECT_FALSE(Shown(world));
  EXPECT_FALSE(View(world).tapToContinue->IsActiveSelf());
  EXPECT_FALSE(world.Get<CollectProgressController>().CanContinue());
}

// Rewards of the content's shape with other items in group 1.
Scenes::RewardsFile RewardsWithGroupOne(std::vector<Scenes::RewardData> groupOne) {
  // Only the first entry is taken out, so this counts on group 1 of the built-in rewards being a
  // single item. The new items go in at the front, ahead of the later groups.
  Scenes::RewardsFile file = Scenes::RewardsFile::BuiltIn();
  file.rewards.erase(file.rewards.begin());
  file.rewards.insert(file.rewards.begin(), groupOne.begin(), groupOne.end());
  return file;
}

TEST(CollectProgressItemsTest, AnItemWithoutAModelKeepsTheBarAndItsGroupStillCounts) {
  Scenes::RewardData plain;
  plain.backgorund = plain.progress = "Star";
  ScreensTestWorld world({.rewards = RewardsWithGroupOne({plain})});
  // This reference is used again after three level loads, which works because a level load leaves
  // the UI scene standing.
  auto& view = world.Get<CollectProgressView>();
  // Three showings bring the bar to 0.999, which ends group 1 although there is no model to
  // reveal.
  for (int i = 0; i < 3; ++i) {
    world.Fire(Signals::ContinueSignal(true, false));
    world.StepSeconds(3.5f);
    world.TapAndStep();
    world.StepSeconds(0.5f);  // the next level loads
  }
  EXPECT_EQ(world.StoredProgressIndex(), 2);
  world.Fire(Signals::ContinueSignal(true, false));
  // The fourth showing belongs to group 2: after its 1 s fill the bar is visible with that group's
  // picture.
  world.StepSeconds(1.5f);
  EXPECT_TRUE(view.progressImage->GetGameObject().IsActiveSelf());
  EXPECT_EQ(view.progressImage->sprite, "Bolt");
}

TEST(CollectProgressItemsTest, EveryItemOfAGroupFillsInTurnAndIsRevealedAfterItsFill) {
  Scenes::RewardData first, second;
  first.backgorund = first.progress = "Wheel";
  first.model = Scenes::RewardModelData{"FIRST", "Wheel", glm::vec4(1.f), ""};
  second.backgorund = second.progress = "Star";
  second.model = Scenes::RewardModelData{"SECOND", "Star", glm::vec4(1.f), ""};
  ScreensTestWorld world({.rewards = RewardsWithGroupOne({first, second})});
  auto& view = world.Get<CollectProgressView>();
  ASSERT_EQ(view.GroupShowingProgress().size(), 2u);
  // Starting from two thirds, a single showing passes 0.9 and runs the reveals of the whole group.
  world.Stored().SetFloat(CollectProgressView::kCollectProgressKey, 0.666f);
  ASSERT_TRUE(world.UnloadScene("UIScene"));
  world.LoadScene("UIScene");
  world.Step();
  // The view fetched earlier went away with its scene, so from here on only this one may be used.
  CollectProgressView& shown = world.Get<CollectProgressView>();
  world.Fire(Signals::ContinueSignal(true, false));
  world.StepSeconds(2.5f);  // the first item filled and revealed
  EXPECT_TRUE(shown.spritesProgress[0].Model->IsActiveSelf());
  EXPECT_FALSE(shown.spritesProgress[1].Model->IsActiveSelf());
  world.StepSeconds(1.f);  // the second item fills from the same start, behind the first reveal
  EXPECT_EQ(shown.progressImage->sprite, "Star");
  EXPECT_FALSE(shown.progressImage->GetGameObject().IsActiveSelf()) << "hidden by the first reveal";
  // About 6.5 s in: the second item has filled, paused and been revealed, and the last pause is
  // over. The group is counted once, after both items, so the index is 2.
  world.StepSeconds(3.f);
  EXPECT_TRUE(shown.spritesProgress[1].Model->IsActiveSelf());
  EXPECT_TRUE(shown.spritesProgress[0].Model->IsActiveSelf()) << "models stay";
  EXPECT_EQ(world.StoredProgressIndex(), 2);
}

TEST(CollectProgressTextTest, PercentIsTheFillToTheNearestWholeNumber) {
  struct Case {
    float fill;
    const char* text;
  };
  // The value is rounded, not cut off: 0.006 gives 1% and 0.004 gives 0%. Cutting off would show
  // 99% for the 0.999 that three thirds add up to.
  for (const Case c : {Case{0.f, "0%"}, Case{0.333f, "33%"}, Case{0.666f, "67%"}, Case{0.999f, "100%"},
                       Case{1.f, "100%"}, Case{0.006f, "1%"}, Case{0.004f, "0%"}}) {
    EXPECT_EQ(CollectProgressView::PercentText(c.fill), c.text) << c.fill;
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::Controllers
