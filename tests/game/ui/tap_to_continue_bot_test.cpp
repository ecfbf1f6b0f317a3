/*
 * Runs the tap-to-continue feed inside a whole test world and checks when and where it taps. Each
 * test wraps the racing feed from Holding() with MakeTapToContinueFeed, then steps the world by
 * time or until a signal appears. The recorded signals show what was tapped through, and
 * TapToContinueTarget tells whether there is something to tap at that moment.
 */
#include "game/ui/tap_to_continue_bot.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/presentation_scenes.h"
#include "game/screens/screens_test_world.h"
#include "game/views/ok_button_view.h"

namespace TessarinFramework::Game::UI {
namespace {

using Testing::ScreenSettings;
using Testing::ScreensTestWorld;

// A racing feed that always holds the finger.
Engine::Input::Feed Holding() {
  return [](Engine::Input& input) {
    // Presses once, then leaves the pointer alone while it is down. The press is at exactly half
    // the screen height, so the first test's strict less-than on y fails if this position passes
    // through unchanged.
    if (!input.PointerHeld()) input.PushPointer(true, input.ScreenSize() * 0.5f);
  };
}

TEST(TapToContinueBotTest, TapsThroughTheFinishAndProgressScreensAfterALook) {
  ScreensTestWorld world;
  world->GetInput().SetFeed(MakeTapToContinueFeed(world.GetWorld(), Holding()));
  world.Step(3);
  EXPECT_TRUE(world->GetInput().PointerHeld()) << "racing: the wrapped feed holds";
  EXPECT_LT(world->GetInput().PointerPosition().y, world->GetInput().ScreenSize().y * 0.5f) << "low, where a thumb is";
  EXPECT_FALSE(TapToContinueTarget(world.GetWorld()));

  world.CompleteLevel();
  world.StepSeconds(3.1f);  // the finish screen's hint is up
  ASSERT_TRUE(TapToContinueTarget(world.GetWorld()));
  EXPECT_EQ(world.Signals().Count("ContinueSignal"), 0);
  // The target was already there with no signal fired, so the tap comes after a delay; the extra
  // 0.1 s leaves room for whole frames.
  world.StepSeconds(kBotReactionSeconds + 0.1f);
  // Last gives nullptr for a name that was not recorded, so the count is asserted before the
  // result is dereferenced.
  ASSERT_EQ(world.Signals().Count("ContinueSignal"), 1);
  EXPECT_EQ(world.Signals().Last("ContinueSignal")->data["IsFinish"], true);

  // The progress screen: its hint after 2 s, its sequence over after 2 s too, then the look.
  world.StepSeconds(2.f + kBotReactionSeconds + 0.2f);
  ASSERT_EQ(world.Signals().Count("ContinueSignal"), 2);
  EXPECT_EQ(world.Signals().Last("ContinueSignal")->data["IsCollectProgress"], true);
  EXPECT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 1; }));
}

TEST(TapToContinueBotTest, WaitsForARewardsRevealBeforeLeavingTheProgressScreen) {
  ScreensTestWorld world;
  // Stored before UIScene is unloaded and loaded again, so the views made by that load find 0.666
  // from the start.
  world.Stored().SetFloat(Views::CollectProgressView::kCollectProgressKey, 0.666f);
  ASSERT_TRUE(world.UnloadScene("UIScene"));
  world.LoadScene("UIScene");
  world.Step();
  world->GetInput().SetFeed(MakeTapToContinueFeed(world.GetWorld(), Holding()));
  world.Fire(Signals::ContinueSignal(true, false));  // the third showing: fill, reveal, next group
  world.StepSeconds(6.f);
  EXPECT_EQ(world.StoredProgressIndex(), 2) << "the group was completed before the tap";
  // One of the two is the signal fired by hand above, so the bot has added exactly one.
  EXPECT_EQ(world.Signals().Count("ContinueSignal"), 2);
}

TEST(TapToContinueBotTest, PressesTheOkButtonOfAPresentation) {
  ScreensTestWorld world({.settings = ScreenSettings({3}, {Scenes::kFirstTrackScene, "Level1Scene"}),
                          .levelScenes = {Scenes::kFirstTrackScene, "Level1Scene"}});
  world->GetInput().SetFeed(MakeTapToContinueFeed(world.GetWorld(), Holding()));
  world.Levels().LoadLevel(1);
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 1; }));
  const auto& view = world.Get<Views::FirstTrackView>();
  const glm::vec2 button =
      view.okButton->GetGameObject().GetComponent<Engine::Ui::RectTransform>()->ScreenRect().Center();
  const std::optional<glm::vec2> target = TapToContinueTarget(world.GetWorld());
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, button);
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("ContinueSignal") == 1; }, 150));
  EXPECT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 2; }));
  EXPECT_EQ(world.Levels().LevelNumber(), 2);
}

}  // namespace
}  // namespace TessarinFramework::Game::UI
