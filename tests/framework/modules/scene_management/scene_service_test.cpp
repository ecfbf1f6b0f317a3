/*
 * Drives SceneService on a test world and reads the outcome back from the world's scene manager.
 * The tests cover the mapping between build indexes and names, the lists of level and excluded
 * scenes, and the rules for loading and unloading. Work that really happens finishes in a later
 * frame, so these tests call the service, check the callback count, step the world and check
 * again. A request skipped because of an exclusion calls back before the call returns.
 */
#include "framework/modules/scene_management/scene_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_world.h"

namespace TessarinFramework::Modules::SceneManagement {
namespace {

// A world whose build list holds the given paths, each scene built empty.
struct SceneWorld {
  // The service is constructed before this body fills the build list, so its index lookups depend
  // on the list being read when they are asked, not at construction. Builders are registered under
  // the name taken from each path, while the build list keeps the full paths.
  explicit SceneWorld(std::vector<std::string> paths, SceneManagementSettings settings = {})
      : service(settings, world.Scenes()) {
    for (const std::string& path : paths)
      world.Scenes().RegisterBuilder(Engine::SceneManager::NameFromPath(path), [](Engine::Scene&) {});
    // The paths may be moved only after the loop above has read them.
    world.SetBuildList(std::move(paths));
  }
  // Counts copies instead of testing for presence, because additive loading can hold the same
  // scene twice.
  int LoadedNamed(const std::string& name) {
    int n = 0;
    for (Engine::Scene* scene : world.Scenes().LoadedScenes()) n += scene->Name() == name ? 1 : 0;
    return n;
  }
  std::string Active() {
    Engine::Scene* scene = world.Scenes().GetActiveScene();
    return scene ? scene->Name() : "";
  }

  // Must stay declared before service: members are built in declaration order, and the service is
  // given this world's scene manager.
  Engine::Testing::TestWorld world;
  SceneService service;
};

// Tests below rely on these positions, for example 0 for EntryPointScene, 1 for PreparationScene,
// 2 for UIScene and 3 for Level1Scene.
const std::vector<std::string> kScenes = {"scenes/EntryPointScene", "scenes/PreparationScene", "scenes/UIScene",
                                          "levels/Level1Scene.json", "scenes/CreatorCharacterScene"};

// Replaces only the excluded names; every other setting keeps its default.
SceneManagementSettings WithExcluded(std::vector<std::string> names) {
  SceneManagementSettings settings;
  settings.excludeSceneNames = std::move(names);
  return settings;
}

TEST(SceneServiceTest, SceneNameIsTheFileNameWithoutFoldersAndExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"content/levels/Level1Scene.json", "Level1Scene"},
      {"EntryPointScene", "EntryPointScene"},   // no "/" keeps the whole file name
      {"a/b/My.Scene.v2.json", "My.Scene.v2"},  // only the last dot ends the name
      {"dir.v1/Name", "Name"},                  // dots in folders do not count
      {"a/b/", ""},
  };
  // All paths go into one build list, so a row's position in the table is also its build index.
  // Reordering the rows changes the numbers expected from GetSceneIndex below.
  std::vector<std::string> paths;
  for (const auto& c : cases) paths.push_back(c.first);
  SceneWorld w(paths);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_EQ(w.service.GetSceneName(static_cast<int>(i)), cases[i].second);
  }
  EXPECT_EQ(w.service.GetSceneIndex("My.Scene.v2"), 2);
  EXPECT_EQ(w.service.GetSceneIndex("Level1Scene"), 0);
  EXPECT_EQ(w.service.GetSceneIndex("level1scene"), -1);  // names compare exactly
}

TEST(SceneServiceTest, LevelScenesMatchAnyPatternOnceEach) {
  const std::vector<std::string> paths = {"EntryPointScene", "Level1",      "Level12Scene", "TestLevel3Copy",  "level1",
                                          "LevelScene",      "Level5Scene", "dir/   .json", "Level7Scene.json"};
  // The default patterns are searched for anywhere in the name, so Level1 and TestLevel3Copy count
  // as levels. LevelScene has no digit and level1 differs in case, so neither does.
  SceneWorld w(paths);
  EXPECT_EQ(w.service.GetLevelsIndexes(), (std::vector<int>{1, 2, 3, 6, 8}));

  // Setting the list replaces the defaults. The anchors drop index 1, which lacks Scene, and index
  // 3, which has text around the level. Index 8 stays because the .json extension is not part of
  // the name.
  SceneManagementSettings anchored;
  anchored.levelNamePatterns = {"^Level\\d+Scene$"};
  SceneWorld strict(paths, anchored);
  EXPECT_EQ(strict.service.GetLevelsIndexes(), (std::vector<int>{2, 6, 8}));
}

// The list holds the first scene's index, then one index per excluded name in the order of the
// settings. With UIScene, Missing, UIScene the result is 0, then 2, nothing for Missing, then 2
// again. A first scene that is not in the build list is not dropped: it keeps its place as -1.
TEST(SceneServiceTest, ExcludedIndexesStartWithTheFirstScene) {
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    std::vector<std::string> excluded;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"default", kScenes, {"PreparationScene"}, {0, 1}},
      {"missing names skipped, duplicates kept", kScenes, {"UIScene", "Missing", "UIScene"}, {0, 2, 2}},
      {"first scene not in the build list", {"UIScene", "PreparationScene"}, {"PreparationScene"}, {-1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneWorld w(c.paths, WithExcluded(c.excluded));
    EXPECT_EQ(w.service.GetSceneIndexExclude(), c.expected);
  }
}

TEST(SceneServiceTest, LoadIsAdditiveAndMakesTheSceneActive) {
  SceneWorld w(kScenes);
  // Loaded through the scene manager, because the service would skip the first scene as protected.
  w.world.Scenes().LoadNow("EntryPointScene");
  int calls = 0;
  w.service.LoadScene("UIScene", false, [&] { ++calls; });
  EXPECT_EQ(calls, 0);  // asynchronous
  w.world.Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.LoadedNamed("EntryPointScene"), 1);
  EXPECT_EQ(w.Active(), "UIScene");
  // The overload taking a build index: 3 is levels/Level1Scene.json.
  w.service.LoadScene(3, false, [&] { ++calls; });
  w.world.Step(3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(w.Active(), "Level1Scene");
  EXPECT_EQ(w.world.Scenes().LoadedCount(), 3);
}

TEST(SceneServiceTest, ProtectedScenesAreSkippedUnlessAskedToIgnore) {
  struct Case {
    const char* scene;
    bool ignoreExcludes;
    bool loads;
  };
  for (const Case c : {Case{"EntryPointScene", false, false}, Case{"PreparationScene", false, false},
                       Case{"EntryPointScene", true, true}, Case{"PreparationScene", true, true}}) {
    SCOPED_TRACE(std::string(c.scene) + (c.ignoreExcludes ? " ignoring exclusions" : ""));
    SceneWorld w(kScenes, WithExcluded({"PreparationScene"}));
    w.world.Scenes().LoadNow("EntryPointScene");
    int calls = 0;
    w.service.LoadScene(c.scene, c.ignoreExcludes, [&] { ++calls; });
    EXPECT_EQ(calls, c.loads ? 0 : 1);  // a skipped load completes inside the call
    w.world.Step(3);
    EXPECT_EQ(calls, 1);
    // EntryPointScene is already loaded once, so a load that ignores exclusions brings it to 1 + 1
    // = 2 copies and a skipped one leaves 1. PreparationScene starts at 0 and ends at 1 or 0.
    const int expected = (std::string(c.scene) == "EntryPointScene" ? 1 : 0) + (c.loads ? 1 : 0);
    EXPECT_EQ(w.LoadedNamed(c.scene), expected);
  }
}

// Unlike a skipped load, an unknown name produces no callback at all, not even after five frames,
// so code that waits for the callback must ask for a scene in the build list.
TEST(SceneServiceTest, SceneOutsideTheBuildListNeverCompletes) {
  SceneWorld w(kScenes);
  int calls = 0;
  w.service.LoadScene("NoSuchScene", false, [&] { ++calls; });
  w.world.Step(5);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(w.world.Scenes().LoadedCount(), 0);
}

TEST(SceneServiceTest, UnloadCases) {
  struct Case {
    const char* name;
    std::vector<std::string> loaded;
    const char* unload;
    bool ignoreExcludes;
    bool completesAtOnce;
    std::vector<std::string> loadedAfter;
  };
  // When the named scene is not loaded, CreatorCharacterScene is unloaded in its place, as the
  // second row shows. If that is not loaded either, nothing is unloaded and the callback runs
  // inside the call, just as for a protected scene.
  const std::vector<Case> cases = {
      {"a loaded scene", {"UIScene", "Level1Scene"}, "Level1Scene", false, false, {"UIScene"}},
      {"not loaded: falls back", {"UIScene", "CreatorCharacterScene"}, "Level1Scene", false, false, {"UIScene"}},
      {"neither loaded", {"UIScene"}, "Level1Scene", false, true, {"UIScene"}},
      {"excluded", {"PreparationScene"}, "PreparationScene", false, true, {"PreparationScene"}},
      {"excluded, ignoring exclusions", {"PreparationScene", "UIScene"}, "PreparationScene", true, false, {"UIScene"}},
      {"the first scene", {"EntryPointScene"}, "EntryPointScene", false, true, {"EntryPointScene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneWorld w(kScenes, WithExcluded({"PreparationScene"}));
    for (const std::string& name : c.loaded) w.world.Scenes().LoadNow(name);
    int calls = 0;
    w.service.UnloadScene(std::string(c.unload), c.ignoreExcludes, [&] { ++calls; });
    EXPECT_EQ(calls, c.completesAtOnce ? 1 : 0);
    w.world.Step(3);
    // Whichever way a row ends, the callback has run exactly once: a request completed at once
    // must not report again in later frames.
    EXPECT_EQ(calls, 1);
    std::vector<std::string> loaded;
    for (Engine::Scene* scene : w.world.Scenes().LoadedScenes()) loaded.push_back(scene->Name());
    EXPECT_EQ(loaded, c.loadedAfter);
  }
}

TEST(SceneServiceTest, UnloadByHandleOfNothingCompletesAtOnce) {
  SceneWorld w(kScenes);
  int calls = 0;
  // The cast picks the overload that takes a scene pointer over the one that takes a name.
  w.service.UnloadScene(static_cast<Engine::Scene*>(nullptr), false, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  // UIScene is not loaded, so there is nothing to unload. The empty callback must not be invoked
  // here or during the frames that follow.
  w.service.UnloadScene(std::string("UIScene"), false);  // no callback is fine
  w.world.Step(2);
}

}  // namespace
}  // namespace TessarinFramework::Modules::SceneManagement
