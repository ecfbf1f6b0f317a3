/*
 * Fires race signals into the UI scene and reads back the HUD's texts and visibility. A level load
 * resets place, lap and banner, and the signals that follow change them one at a time, so the
 * tests load a level first and then send race events. A car build signal is only remembered and
 * takes effect at the next load. The speed warning works differently: it follows the player's car
 * from step to step, so a new speed shows only after the world has stepped.
 */
#include "game/controllers/hud_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/sdk/remote_config.h"
#include "engine/ui/text.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/screens/screens_test_world.h"
#include "game/services/race_service.h"
#include "game/services/remote_keys.h"
#include "game/signals/race_start_signal.h"
#include "game/views/hud_view.h"

namespace TessarinFramework::Game::Controllers {
namespace {

using Testing::ScreenSettings;
using Testing::ScreensTestWorld;

// The UI scene with level 1 of 3 laps and level 2 of 5 laps.
class HUDControllerTest : public testing::Test {
 protected:
  // Tests also call this while the HUD is hidden, so the lookup by name has to find inactive
  // objects.
  Engine::GameObject& Hud() { return world.Object(Views::HUDView::kCanvasName); }
  std::string Place() { return world.Get<Views::HUDView>().positionText->text; }
  std::string Lap() { return world.Get<Views::HUDView>().lapsText->text; }
  void LevelLoaded(int level) { world.Fire(Signals::LevelLoadedSignal(level)); }

  ScreensTestWorld world{ScreenSettings({3, 5})};
};

TEST_F(HUDControllerTest, EveryLevelLoadShowsLastPlaceAndTheFirstLapOfTheLevelsLaps) {
  struct Case {
    int storedLevel;
    const char* lap;
  };
  // Level 3 lies past the two configured levels and shows the first one's 3 laps again.
  for (const Case c : {Case{1, "1/3"}, Case{2, "1/5"}, Case{3, "1/3"}}) {
    ScreensTestWorld fresh({.settings = ScreenSettings({3, 5}), .storedLevel = c.storedLevel});
    // The HUD is hidden and the place set to 1 beforehand, so the checks below can pass only if
    // the load itself shows the HUD and resets the place.
    fresh.Get<Views::HUDView>().GetGameObject().SetActive(false);
    fresh.Fire(Signals::PlayerChangedPlaceSignal(1));
    fresh.Fire(Signals::LevelLoadedSignal(c.storedLevel));
    auto& view = fresh.Get<Views::HUDView>();
    EXPECT_TRUE(view.GetGameObject().IsActiveSelf()) << "level " << c.storedLevel;
    EXPECT_EQ(view.positionText->text, "3/3") << "level " << c.storedLevel;
    EXPECT_EQ(view.lapsText->text, c.lap) << "level " << c.storedLevel;
  }
}

// The banner names the level from its load through the preview and the countdown, and goes
// at the start; the next level's load names that one.
TEST_F(HUDControllerTest, TheLevelBannerShowsTheLevelNumberUntilTheStart) {
  auto& view = world.Get<Views::HUDView>();
  EXPECT_FALSE(view.LevelVisible()) << "no banner before a level has loaded";
  LevelLoaded(12);
  EXPECT_TRUE(view.LevelVisible());
  EXPECT_EQ(view.levelText->text, "LEVEL 12");
  // Time alone must not remove the banner; only the start signal below does.
  world.StepSeconds(3.f);
  EXPECT_TRUE(view.LevelVisible()) << "the countdown keeps it";
  world.Fire(Signals::RaceStartSignal());
  EXPECT_FALSE(view.LevelVisible());
  LevelLoaded(13);
  EXPECT_TRUE(view.LevelVisible());
  EXPECT_EQ(view.levelText->text, "LEVEL 13");
}

TEST_F(HUDControllerTest, LapsAndPlacesAreClampedAndComputerLapsIgnored) {
  LevelLoaded(1);
  struct LapCase {
    bool isPlayer;
    int number;
    const char* shown;
  };
  // All cases run on one HUD, so order matters. 0 is raised to lap 1, and 4 and 9 are lowered to
  // 3. The computer's lap 2 comes last, while 3/3 is showing, because taking it by mistake would
  // then show as 2/3.
  for (const LapCase c : {LapCase{true, 2, "2/3"}, LapCase{true, 0, "1/3"}, LapCase{true, 3, "3/3"},
                          LapCase{true, 4, "3/3"}, LapCase{true, 9, "3/3"}, LapCase{false, 2, "3/3"}}) {
    world.Fire(Signals::CircleCompleteSignal(c.isPlayer, c.number));
    EXPECT_EQ(Lap(), c.shown) << "player " << c.isPlayer << ", lap " << c.number;
  }
  struct PlaceCase {
    int place;
    const char* shown;
  };
  // Places are held between 1 and the three cars in the race: -5 and 0 give 1/3, 4 gives 3/3.
  for (const PlaceCase c : {PlaceCase{2, "2/3"}, PlaceCase{0, "1/3"}, PlaceCase{1, "1/3"}, PlaceCase{3, "3/3"},
                            PlaceCase{4, "3/3"}, PlaceCase{-5, "1/3"}}) {
    world.Fire(Signals::PlayerChangedPlaceSignal(c.place));
    EXPECT_EQ(Place(), c.shown) << "place " << c.place;
  }
}

TEST_F(HUDControllerTest, CarBuildSignalHidesTheHudAtTheNextLevelLoadOnly) {
  LevelLoaded(1);
  ASSERT_TRUE(Hud().IsActiveSelf());
  // Moves the place away from 3/3, so that the reset at the next load can be seen.
  world.Fire(Signals::PlayerChangedPlaceSignal(1));
  world.Fire(Signals::CarBuildSignal{});
  EXPECT_TRUE(Hud().IsActiveSelf()) << "the signal itself changes nothing yet";
  LevelLoaded(2);
  EXPECT_FALSE(Hud().IsActiveSelf()) << "the presentation level keeps the HUD hidden";
  EXPECT_EQ(Place(), "3/3") << "the texts are still reset";
  // The remembered request was used up by level 2, so it must not hide the HUD a second time.
  LevelLoaded(3);
  EXPECT_TRUE(Hud().IsActiveSelf()) << "the level after it shows the HUD again";

  world.CompleteLevel();
  EXPECT_FALSE(Hud().IsActiveSelf()) << "a completed level hides the HUD";
}

TEST_F(HUDControllerTest, ADisabledControllerMissesTheLevelLoadAndKeepsItsState) {
  LevelLoaded(1);
  world.Fire(Signals::CircleCompleteSignal(true, 2));
  auto& controller = world.Get<HUDController>();
  // From here the controller must receive nothing: not the completion, the car build signal or the
  // load.
  controller.SetEnabled(false);
  world.CompleteLevel();
  world.Fire(Signals::CarBuildSignal{});
  LevelLoaded(2);
  // A handled load of level 2 would have shown 1/5, its first of five laps.
  EXPECT_EQ(Lap(), "2/3");
  EXPECT_TRUE(Hud().IsActiveSelf()) << "the completion was missed too";
  // The car build signal was missed as well, so no hide is left waiting for a later load.
  EXPECT_FALSE(controller.ForceHide());
}

// The too-fast warning against a player's car in a level scene without a container.
TEST_F(HUDControllerTest, TheWarningShowsOnlyAboveTheRemoteThreshold) {
  Engine::Scene* level = world.LoadScene("Level1Scene");
  ASSERT_NE(level, nullptr);
  Engine::GameObject& car = level->CreateObject("PlayerCar");
  auto& speed = car.AddComponent<SpeedControl>();
  // The test links the two components itself, as this level scene has no container to do it.
  car.AddComponent<PlayerControl>().speedControl = &speed;
  LevelLoaded(1);
  auto& view = world.Get<Views::HUDView>();

  world->System<Engine::Sdk::RemoteConfig>().Set(Services::RemoteKeys::TooFastSpeedVisible, 25.f);
  struct Case {
    float speed;
    bool shown;
  };
  // The threshold itself does not count as too fast: 25 stays hidden and 25.1 shows. The final 0
  // follows shown cases, so it also checks that the warning goes away again.
  for (const Case c : {Case{24.9f, false}, Case{25.f, false}, Case{25.1f, true}, Case{40.f, true}, Case{0.f, false}}) {
    speed.SetSpeed(c.speed);
    world.Step();
    EXPECT_EQ(view.TooFastVisible(), c.shown) << "speed " << c.speed;
  }

  // Once the car is gone the warning keeps its last state.
  speed.SetSpeed(30.f);
  // The warning is switched on before the car goes, so that keeping the last state differs from
  // merely being hidden.
  world.Step();
  ASSERT_TRUE(view.TooFastVisible());
  ASSERT_TRUE(world.UnloadScene("Level1Scene"));
  // The car went with its scene, so the references to it and to its speed must not be used from
  // here on. The steps check that the controller copes without it.
  world.Step(3);
  EXPECT_TRUE(view.TooFastVisible());
}

}  // namespace
}  // namespace TessarinFramework::Game::Controllers
