/*
 * Installs the game on the real content folder and checks the scenes it registers, then feeds the
 * build list reader lists that it must refuse. The scene tests each create a TestWorld and call
 * InstallGame on it before they read the build list or load a scene by name. One test compares a
 * loaded level with its own data file, another steps a scene until its failure object appears. The
 * build list cases need no world, because they pass JSON straight to the reader.
 */
#include "game/scenes/game_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/boot/game_boot.h"
#include "game/content/build_list_file.h"
#include "game/content/content_error.h"
#include "game/content/level_file.h"
#include "game/scenes/scene_names.h"
#include "support/content_folder.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Scenes {
namespace {

using Engine::Testing::kContent;

TEST(GameScenesTest, RealBuildListOpensWithTheEntrySceneAndNamesItsScenes) {
  Engine::Testing::TestWorld world;
  InstallGame(world.GetWorld(), {.contentDir = kContent});
  const auto& list = world.Scenes().BuildList();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(Engine::SceneManager::NameFromPath(list[0]), kEntryPointScene);
  for (const char* name : {kPreparationScene, kUIScene, kPreparationExampleScene, "Level1Scene"})
    EXPECT_GE(world.Scenes().BuildIndexOf(name), 0) << name;

  world->EnsureProjectLive();
  auto& service = world->ProjectContainer().Resolve<Modules::SceneManagement::SceneService>();
  const auto excluded = service.GetSceneIndexExclude();
  // The exclusion list holds scene indexes, not names, so each name is turned into its index
  // before the search.
  for (const char* name : {kEntryPointScene, kPreparationScene, kPreparationExampleScene})
    EXPECT_NE(std::find(excluded.begin(), excluded.end(), service.GetSceneIndex(name)), excluded.end())
        << name << " must be protected from the start-up pass";
  EXPECT_FALSE(service.GetLevelsIndexes().empty());
}

TEST(GameScenesTest, LevelSceneIsBuiltFromItsDataFile) {
  Engine::Testing::TestWorld world;
  InstallGame(world.GetWorld(), {.contentDir = kContent});
  Engine::Scene* level = world.LoadScene("Level2Scene");
  ASSERT_NE(level, nullptr);
  // The expected values are read from the same file the scene is built from, so retuning the
  // level's fog does not break this test.
  const LevelFile data = LevelFile::LoadFromFile(kContent / "levels" / "Level2Scene.json");
  EXPECT_EQ(level->RenderSettings().fog, data.fog);
  EXPECT_FLOAT_EQ(level->RenderSettings().fogEndDistance, data.fogEndDistance);
  EXPECT_FALSE(level->Objects().empty());
}

// What `racer --headless --scene PreparationExampleScene` runs.
TEST(GameScenesTest, PreparationExampleSceneRunsOnItsOwn) {
  Engine::Testing::TestWorld world;
  InstallGame(world.GetWorld(), {.contentDir = kContent});
  ASSERT_NE(world.Scenes().LoadNow(kPreparationExampleScene), nullptr);
  Engine::GameObject* failed = nullptr;
  world.Step();
  // The object starts inactive, so it is looked up through the call that also returns inactive
  // objects.
  for (Engine::GameObject* object : world->FindObjectsByName("Failed")) failed = object;
  ASSERT_NE(failed, nullptr);
  EXPECT_FALSE(failed->IsActiveSelf());
  ASSERT_TRUE(world.StepUntil([&] { return failed->IsActiveSelf(); }, 60 * 30));
  EXPECT_NEAR(world->GetTime().TimeSinceStart(), 23.0, 0.2);
  EXPECT_FALSE(world->FindObjectsByName("Completed").front()->IsActiveSelf());
  // Its loading screen shows the failure at the failed step's share.
  auto* percent = world->FindObjectByName("PercentProgressText")->GetComponent<Engine::Ui::Text>();
  auto* message = world->FindObjectByName("MessageStatusText")->GetComponent<Engine::Ui::Text>();
  // Two thirds as a percentage with two decimals: 2 / 3 gives 66.67.
  EXPECT_EQ(percent->text, "66.67%");
  EXPECT_EQ(message->text, "ОШИБКА ОШИБКА ОШИБКА!!!");
  // It ran on its own: no level was loaded and no boot happened.
  EXPECT_EQ(world.Signals().Count("LevelLoadingSignal"), 0);
}

TEST(BuildListFileTest, RejectsListsThatCannotBeLoaded) {
  struct Case {
    nlohmann::json json;
    std::string mention;
  };
  // Scene names are compared without folder and extension, so "a/Menu" and "b/Menu.json" both
  // count as "Menu" and the second one, index 1, is blamed.
  const std::vector<Case> cases = {
      {{{"scenes", nlohmann::json::array()}}, "at least one scene"},
      {{{"scenes", {"a/Menu", "b/Menu.json"}}}, "scenes[1]: scene name \"Menu\" is in the list twice"},
      {{{"scenes", {"Menu", 3}}}, "scenes[1]: expected string"},
      {{{"scenes", {"Menu"}}, {"first", "Menu"}}, "first: unknown key"},
      {nlohmann::json::array(), "expected object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mention);
    // Only ContentError is caught; an exception of another type leaves the test body and fails the
    // test.
    try {
      BuildListFile::FromJson(c.json, "build_list.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const Settings::ContentError& error) {
      EXPECT_NE(std::string(error.what()).find("build_list.json: " + c.mention.substr(0, 0)), std::string::npos);
      EXPECT_NE(std::string(error.what()).find(c.mention), std::string::npos) << error.what();
    }
  }
  // The data file path under levels/ with its .json ending counts as scene data, the bare scene
  // path does not.
  EXPECT_TRUE(IsSceneDataPath("levels/Level1Scene.json"));
  EXPECT_FALSE(IsSceneDataPath("scenes/EntryPointScene"));
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes
