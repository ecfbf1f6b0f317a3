/*
 * Builds the two demo scenes in a test world, taps their buttons and reads the results back from
 * on-screen text, the haptics system and storage. The last test installs the real game instead and
 * checks that start-up passes both scenes by while they stay loadable by name. Objects are looked
 * up by the name constants that come with the scenes.
 */
#include "game/scenes/demo_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/haptics/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/boot/game_boot.h"
#include "game/managers/levels_manager.h"
#include "support/content_folder.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Scenes {
namespace {

using Engine::Testing::kContent;

// A missing object reads as empty text, so a comparison with the expected words fails with a
// readable message; an object that is found must carry a Text component.
std::string TextOf(Engine::World& world, const char* object) {
  Engine::GameObject* found = world.FindObjectByName(object);
  return found ? found->GetComponent<Engine::Ui::Text>()->text : "";
}

Engine::Ui::Button* ButtonOf(Engine::World& world, const char* object) {
  Engine::GameObject* found = world.FindObjectByName(object);
  return found ? found->GetComponent<Engine::Ui::Button>() : nullptr;
}

TEST(DemoScenes, TheVibrationsDemoPulsesOnEveryTap) {
  Engine::Testing::TestWorld world;
  world.AddScene(kDemoVibrationsScene, BuildDemoVibrationsScene);
  ASSERT_NE(world.LoadScene(kDemoVibrationsScene), nullptr);
  Engine::Ui::Button* pulse = ButtonOf(world.GetWorld(), kPulseButtonObject);
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(TextOf(world.GetWorld(), kPulseCountObject), "Pulses: 0");
  pulse->Click();
  pulse->Click();
  // The count is checked in the haptics system as well as in the label, so a label that counts
  // taps without pulsing would not pass.
  EXPECT_EQ(world->System<Engine::Haptics>().PulseCount(), 2);
  EXPECT_EQ(TextOf(world.GetWorld(), kPulseCountObject), "Pulses: 2");
}

TEST(DemoScenes, TheMetaDemoCountsCoinsWithoutStoringThem) {
  Engine::Testing::TestWorld world;
  world.AddScene(kDemoMetaScene, BuildDemoMetaScene);
  ASSERT_NE(world.LoadScene(kDemoMetaScene), nullptr);
  Engine::Ui::Button* coins = ButtonOf(world.GetWorld(), kCoinsButtonObject);
  ASSERT_NE(coins, nullptr);
  coins->Click();
  coins->Click();
  EXPECT_EQ(TextOf(world.GetWorld(), kCoinsObject), "Coins: 200");
  // The world's storage starts out fresh, so a coin balance saved as an integer would show up
  // here.
  EXPECT_TRUE(world.Storage().Values().ints.empty());
}

// Both are in the game's build list, excluded from start-up, and loadable by name.
TEST(DemoScenes, AreInTheBuildListButNotLoadedAtStartUp) {
  Engine::Testing::TestWorld world;
  InstallGame(world.GetWorld(), {.contentDir = kContent});
  for (const char* name : {kDemoVibrationsScene, kDemoMetaScene})
    EXPECT_GE(world.Scenes().BuildIndexOf(name), 0) << name;
  StartGame(world.GetWorld());
  auto& levels = world->ProjectContainer().Resolve<Managers::LevelsManager>();
  // Waiting for the first level ensures start-up has run its course before the scenes are checked
  // for absence; 600 limits the wait.
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 1; }, 600));
  EXPECT_EQ(levels.LevelNumber(), 1);
  for (const char* name : {kDemoVibrationsScene, kDemoMetaScene}) {
    SCOPED_TRACE(name);
    // Must come before the load below, which brings in the very scene this line expects to be
    // absent.
    EXPECT_EQ(world.Scenes().GetSceneByName(name), nullptr);
    EXPECT_NE(world.LoadScene(name, Engine::LoadMode::Single), nullptr);
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes
