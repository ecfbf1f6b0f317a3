/*
 * Checks which scene a level number leads to and how one level scene is swapped for the next. Each
 * test builds its own world from a list of scene names, sets a stored level number if it needs
 * one, and only then makes the project live. A load is a request followed by frames: the loading
 * signal comes at once, the scene changes while the world steps, and LevelLoadedSignal marks the
 * end. The tests therefore step until that signal and then compare the loaded scenes, the active
 * scene, the build counts and the stored number.
 */
#include "game/managers/levels_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/boot/boot_test_world.h"

namespace TessarinFramework::Game::Managers {
namespace {

using Testing::BootTestWorld;
using Testing::MakeSettings;

constexpr const char* kKey = LevelsManager::kCurrentLevelKey;

// Entry and loading scenes, two plain scenes an order list can name, three level scenes.
std::vector<std::string> BuildList() {
  return {"EntryPointScene", "PreparationScene", "A", "B", "Level1Scene", "Level2Scene", "Level3Scene"};
}

// Finding "Level" at position 0 is a prefix test. The entry and loading scenes fail it, so they do
// not count towards the limit of one level scene at a time.
bool IsLevelScene(const std::string& name) { return name == "A" || name == "B" || name.rfind("Level", 0) == 0; }

std::vector<std::string> LoadedLevelScenes(BootTestWorld& world) {
  std::vector<std::string> out;
  for (const std::string& name : world.Loaded())
    if (IsLevelScene(name)) out.push_back(name);
  return out;
}

// Loads a level and steps until LevelLoadedSignal for it; checks on every frame that no
// two level scenes are ever loaded at once.
void LoadAndSettle(BootTestWorld& world, int level) {
  // Signals of earlier loads stay in the list, so the wait is for one more than there were, not
  // for the first.
  const int before = world.Signals().Count("LevelLoadedSignal");
  world.Levels().LoadLevel(level);
  const bool loaded = world.StepUntil([&] {
    EXPECT_LE(LoadedLevelScenes(world).size(), 1u) << "two level scenes loaded at frame " << world.Frame();
    return world.Signals().Count("LevelLoadedSignal") > before;
  });
  // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
  ASSERT_TRUE(loaded) << "level " << level << " never announced LevelLoadedSignal";
}

TEST(LevelsManagerTest, FirstLaunchStartsAtLevelOneAndStoresIt) {
  BootTestWorld world(BuildList());
  world.MakeProjectLive();
  EXPECT_EQ(world.Levels().LevelNumber(), 1);
  // Going live does not write the number; it is stored once a level is loaded.
  EXPECT_FALSE(world.Storage().HasKey(kKey));
  LoadAndSettle(world, world.Levels().LevelNumber());
  EXPECT_EQ(world.Storage().GetInt(kKey, 0), 1);
  EXPECT_EQ(LoadedLevelScenes(world), std::vector<std::string>{"Level1Scene"});
  EXPECT_EQ(world.ActiveScene(), "Level1Scene");
}

TEST(LevelsManagerTest, StoredNumberBelowOneStartsLevelOne) {
  for (int stored : {0, -1, -40}) {
    SCOPED_TRACE("stored " + std::to_string(stored));
    BootTestWorld world(BuildList());
    world.Storage().SetInt(kKey, stored);
    world.MakeProjectLive();
    EXPECT_EQ(world.Levels().LevelNumber(), 1);
    LoadAndSettle(world, world.Levels().LevelNumber());
    EXPECT_EQ(LoadedLevelScenes(world), std::vector<std::string>{"Level1Scene"});
    // The load also replaces the bad stored value with 1.
    EXPECT_EQ(world.Storage().GetInt(kKey, 0), 1);
  }
}

// Level-to-scene tables: each case loads its levels one after another and names the
// scene every level must end up with.
TEST(LevelsManagerTest, MapsLevelsToScenes) {
  struct Case {
    const char* name;
    std::vector<std::string> orderList;
    std::vector<std::pair<int, std::string>> levels;
  };
  // Without a usable order entry, the expected scene is number (level - 1) % 3 of the three level
  // scenes: level 9 gives 8 % 3 = 2, the third one. The full level number counts even behind an
  // order list, so after A and B level 3 gives Level3Scene and not Level1Scene. An empty entry
  // falls back the same way for its own level only: level 2 gives Level2Scene, and level 3 still
  // takes B.
  const std::vector<Case> cases = {
      {"plain list", {}, {{1, "Level1Scene"}, {2, "Level2Scene"}, {3, "Level3Scene"}}},
      {"wrap-around", {}, {{4, "Level1Scene"}, {5, "Level2Scene"}, {7, "Level1Scene"}, {9, "Level3Scene"}}},
      {"order list", {"A", "B"}, {{1, "A"}, {2, "B"}, {3, "Level3Scene"}, {4, "Level1Scene"}, {5, "Level2Scene"}}},
      {"order entry without a name", {"A", "", "B"}, {{1, "A"}, {2, "Level2Scene"}, {3, "B"}, {4, "Level1Scene"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootTestWorld world(BuildList(), MakeSettings({"PreparationScene"}, c.orderList));
    world.MakeProjectLive();
    for (const auto& [level, scene] : c.levels) {
      SCOPED_TRACE("level " + std::to_string(level));
      EXPECT_EQ(world.Levels().ResolveSceneName(level), scene);
      LoadAndSettle(world, level);
      EXPECT_EQ(LoadedLevelScenes(world), std::vector<std::string>{scene});
      EXPECT_EQ(world.ActiveScene(), scene);
      EXPECT_EQ(world.Signals().Last("LevelLoadedSignal")->data["LevelNumber"], level);
      EXPECT_EQ(world.Storage().GetInt(kKey, 0), level);
    }
  }
}

TEST(LevelsManagerTest, SameSceneTwiceIsUnloadedAndLoadedAgain) {
  BootTestWorld world({"EntryPointScene", "PreparationScene", "Level1Scene"});
  world.MakeProjectLive();
  LoadAndSettle(world, 1);
  ASSERT_EQ(world.Builds("Level1Scene"), 1);
  // Drops the signals of the first load, so that the names compared below come from the second one
  // alone.
  world.Signals().Clear();
  LoadAndSettle(world, 2);
  // The second build shows a real reload; the loaded scene's name alone would look the same if
  // nothing had happened.
  EXPECT_EQ(world.Builds("Level1Scene"), 2);
  EXPECT_EQ(LoadedLevelScenes(world), std::vector<std::string>{"Level1Scene"});
  EXPECT_EQ(world.Signals().NamesAmong({"LevelLoadingSignal", "LevelLoadedSignal"}),
            (std::vector<std::string>{"LevelLoadingSignal", "LevelLoadedSignal"}));
  EXPECT_EQ(world.Signals().Last("LevelLoadedSignal")->data["LevelNumber"], 2);
}

TEST(LevelsManagerTest, LoadingStepsFireInOrder) {
  BootTestWorld world(BuildList());
  world.MakeProjectLive();
  LoadAndSettle(world, 1);
  // The old scene goes completely before the new one is asked for, and the new one is
  // announced one frame after it has loaded.
  world.Levels().LoadLevel(2);
  // No frame has been stepped yet: the signal and the new number are there as soon as LoadLevel
  // returns.
  EXPECT_EQ(world.Signals().Last("LevelLoadingSignal")->data["LevelNumber"], 2);
  EXPECT_EQ(world.Levels().LevelNumber(), 2);
  // -1 means not seen yet, so each variable keeps the first frame on which its change shows.
  int64_t unloadedAt = -1, loadedAt = -1;
  world.StepUntil([&] {
    if (unloadedAt < 0 && !world.IsLoaded("Level1Scene")) unloadedAt = world.Frame();
    if (loadedAt < 0 && world.IsLoaded("Level2Scene")) loadedAt = world.Frame();
    return world.Signals().Count("LevelLoadedSignal") == 2;
  });
  // Without this check, an unload that was never seen would leave -1 and the comparison below
  // would still pass.
  ASSERT_GT(unloadedAt, 0);
  EXPECT_GT(loadedAt, unloadedAt);
  EXPECT_EQ(world.Signals().Last("LevelLoadedSignal")->frame, loadedAt + 1);
}

// Requests that overlap a running load: whatever frame the later requests come in, only
// the latest level ends up loaded, announced once, and never two level scenes at a time.
TEST(LevelsManagerTest, OverlappingLoadsAreSerialisedAndTheLatestWins) {
  // With 1 there is an old scene to unload first, so the second request can also fall into that
  // part of the swap; with 0 there is none.
  for (int startFrom : {0, 1}) {
    // The gap is the number of frames between the two requests, and 0 puts both in the same frame.
    // It has no upper limit here: the loop ends when the first load is over before the second
    // request could overlap it.
    for (int gap = 0;; ++gap) {
      SCOPED_TRACE("a level loaded before: " + std::to_string(startFrom) + ", gap " + std::to_string(gap));
      BootTestWorld world(BuildList());
      world.MakeProjectLive();
      if (startFrom) LoadAndSettle(world, 1);
      world.Signals().Clear();
      world.Levels().LoadLevel(2);
      for (int i = 0; i < gap; ++i) {
        world.Step();
        EXPECT_LE(LoadedLevelScenes(world).size(), 1u);
      }
      // Every frame of the first load has been tried once its swap is over.
      if (!world.Levels().IsLoading()) break;
      world.Levels().LoadLevel(3);
      world.StepUntil([&] {
        EXPECT_LE(LoadedLevelScenes(world).size(), 1u) << "frame " << world.Frame();
        return world.Signals().Count("LevelLoadedSignal") > 0;
      });
      // Ten more frames give a late announcement or a leftover load of level 2 time to show up in
      // the counts below.
      world.Step(10);
      EXPECT_EQ(LoadedLevelScenes(world), std::vector<std::string>{"Level3Scene"});
      EXPECT_EQ(world.ActiveScene(), "Level3Scene");
      // Both requests are announced as loading, but only the one that wins is announced as loaded.
      EXPECT_EQ(world.Signals().Count("LevelLoadingSignal"), 2);
      ASSERT_EQ(world.Signals().Count("LevelLoadedSignal"), 1);
      EXPECT_EQ(world.Signals().Last("LevelLoadedSignal")->data["LevelNumber"], 3);
      EXPECT_FALSE(world.Levels().IsLoading());
      EXPECT_EQ(world.Storage().GetInt(kKey, 0), 3);
    }
  }
}

TEST(LevelsManagerTest, RestartReloadsTheCurrentSceneWithoutChangingTheNumber) {
  BootTestWorld world(BuildList());
  world.Storage().SetInt(kKey, 2);
  world.MakeProjectLive();
  LoadAndSettle(world, 2);
  world.Storage().SetInt(kKey, 99);  // a restart neither reads nor writes the stored number
  world.Signals().Clear();
  world.Levels().RestartLevel();
  EXPECT_EQ(world.Signals().Last("LevelLoadingSignal")->data["LevelNumber"], 2);
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 1; }));
  // One build comes from the first load and one from the restart.
  EXPECT_EQ(world.Builds("Level2Scene"), 2);
  EXPECT_EQ(LoadedLevelScenes(world), std::vector<std::string>{"Level2Scene"});
  EXPECT_EQ(world.ActiveScene(), "Level2Scene");
  EXPECT_EQ(world.Levels().LevelNumber(), 2);
  EXPECT_EQ(world.Storage().GetInt(kKey, 0), 99);
  EXPECT_EQ(world.Levels().PrevLevelScene(), "Level2Scene");
}

TEST(LevelsManagerTest, NextAndCurrentLoadFromTheNumber) {
  BootTestWorld world(BuildList());
  world.MakeProjectLive();
  LoadAndSettle(world, 1);
  world.Levels().LoadNext();
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 2; }));
  EXPECT_EQ(LoadedLevelScenes(world), std::vector<std::string>{"Level2Scene"});
  world.Levels().LoadCurrent();
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 3; }));
  EXPECT_EQ(world.Levels().LevelNumber(), 2);
  // LoadNext built the scene once and LoadCurrent built it again, without moving the number on.
  EXPECT_EQ(world.Builds("Level2Scene"), 2);
}

// A stored number as large as an int holds is played, and the one after it is itself: no
// signed overflow (the sanitizer build reports one).
TEST(LevelsManagerTest, TheLargestNumberIsFollowedByItself) {
  constexpr int kLargest = std::numeric_limits<int32_t>::max();
  BootTestWorld world(BuildList());
  world.Storage().SetInt(kKey, kLargest);
  world.MakeProjectLive();
  ASSERT_EQ(world.Levels().LevelNumber(), kLargest);
  LoadAndSettle(world, kLargest);
  // The scene is remembered rather than named: what matters is that the next load ends in the same
  // one.
  const std::vector<std::string> scene = LoadedLevelScenes(world);
  world.Levels().LoadNext();
  // Number and scene stay the same, so only a second signal shows that LoadNext did load.
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("LevelLoadedSignal") == 2; }));
  EXPECT_EQ(world.Signals().Last("LevelLoadedSignal")->data["LevelNumber"], kLargest);
  EXPECT_EQ(world.Storage().GetInt(kKey, 0), kLargest);
  EXPECT_EQ(LoadedLevelScenes(world), scene);
}

TEST(LevelsManagerTest, BuildWithoutLevelScenesFailsAfterTheLoadingSignal) {
  // A is in the build list, but no order list names it and it is not a level scene, so level 1
  // finds nothing.
  BootTestWorld world({"EntryPointScene", "PreparationScene", "A"});
  world.MakeProjectLive();
  try {
    world.Levels().LoadLevel(1);
    FAIL() << "LoadLevel resolved a level without any level scene";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("level 1 has no scene"), std::string::npos) << error.what();
  }
  // The loading signal is sent before the scene is looked up, so it is out even though the call
  // throws.
  EXPECT_EQ(world.Signals().Count("LevelLoadingSignal"), 1);
  // A few frames would bring out a load that had been started in spite of the error.
  world.Step(5);
  EXPECT_EQ(world.Loaded(), std::vector<std::string>{});
  // The failed request must not leave the manager in its loading state.
  EXPECT_FALSE(world.Levels().IsLoading());
}

}  // namespace
}  // namespace TessarinFramework::Game::Managers
