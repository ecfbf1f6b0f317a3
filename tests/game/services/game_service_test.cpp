/*
 * Checks that a ContinueSignal moves the game on to the next level when it carries collect
 * progress, and that GameService must be enabled and loaded for that. The tests fire on the
 * whole-run bus and read the result from the level manager and the recorded level signals.
 */
#include "game/services/game_service.h"

#include <gtest/gtest.h>

#include "game/boot/boot_test_world.h"
#include "game/signals/continue_signal.h"
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game::Services {
namespace {

using Signals::ContinueSignal;
using Testing::BootTestWorld;

// The whole-run objects at stored level 4, with the start-up scene holding GameService.
struct GameWorld {
  GameWorld() : world({"EntryPointScene", "PreparationScene", "UIScene", "Level1Scene", "Level2Scene"}) {
    // Has to be stored before the project goes live, so that the level manager starts at 4.
    world.Storage().SetInt(Managers::LevelsManager::kCurrentLevelKey, 4);
    world.MakeProjectLive();
    world.LoadScene("UIScene");
  }
  BootTestWorld world;
};

TEST(GameServiceTest, ContinueLoadsTheNextLevelOnlyWithCollectProgress) {
  struct Case {
    bool isFinish;
    bool isCollectProgress;
    int levelAfter;
  };
  // All four combinations: the finish flag makes no difference, and collect progress alone takes
  // level 4 to 5.
  for (const Case c : {Case{false, false, 4}, Case{true, false, 4}, Case{false, true, 5}, Case{true, true, 5}}) {
    SCOPED_TRACE(::testing::Message() << "IsFinish " << c.isFinish << ", IsCollectProgress " << c.isCollectProgress);
    GameWorld fresh;
    fresh.world.Bus().Fire(ContinueSignal(c.isFinish, c.isCollectProgress));
    EXPECT_EQ(fresh.world.Levels().LevelNumber(), c.levelAfter);
    // The load starts inside the fire.
    EXPECT_EQ(fresh.world.Signals().Count("LevelLoadingSignal"), c.isCollectProgress ? 1 : 0);
  }
}

TEST(GameServiceTest, NextLevelIsLoadedAndAnnounced) {
  GameWorld fixture;
  BootTestWorld& world = fixture.world;
  world.Bus().Fire(ContinueSignal(false, true));
  // The load is announced in a later frame, so the world is stepped until the signal has arrived.
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 1; }));
  EXPECT_EQ(world.Signals().Last("LevelLoadedSignal")->data["LevelNumber"], 5);
  // With the two scenes taken in turn, level 5 falls on the first one, as levels 1 and 3 do.
  EXPECT_TRUE(world.IsLoaded("Level1Scene"));  // level 5 of two level scenes
}

TEST(GameServiceTest, DisabledOrUnloadedServiceIgnoresContinue) {
  GameWorld fixture;
  BootTestWorld& world = fixture.world;
  GameService* service = world.GetWorld().FindFirstActive<GameService>();
  ASSERT_NE(service, nullptr);
  service->SetEnabled(false);
  world.Bus().Fire(ContinueSignal(true, true));
  EXPECT_EQ(world.Levels().LevelNumber(), 4);

  service->SetEnabled(true);
  world.Bus().Fire(ContinueSignal(true, true));
  // 5 and not 6, so the signal sent while the service was disabled is not made up for.
  EXPECT_EQ(world.Levels().LevelNumber(), 5);

  // Takes the service away with its scene, so the pointer above must not be used from here on.
  ASSERT_TRUE(world.UnloadScene("UIScene"));
  world.Bus().Fire(ContinueSignal(true, true));
  EXPECT_EQ(world.Levels().LevelNumber(), 5);
}

}  // namespace
}  // namespace TessarinFramework::Game::Services
