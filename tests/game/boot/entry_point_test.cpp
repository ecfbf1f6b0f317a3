/*
 * Boots the game from code-built scenes and checks what the start-up pipeline reports, in which
 * order scenes load and where the boot ends up. BootProbe listens on the project's signal bus and
 * notes which scenes are loaded at the moment a signal fires, while the world's signal trace gives
 * counts and order afterwards. Tests with a probe make the project live, attach the probe and then
 * boot, so the first status is not missed. Besides the full pipeline they cover a failing level
 * step, a boot without the loading screen and unusual exclusion settings.
 */
#include "game/boot/entry_point.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/di/context.h"
#include "framework/modules/preparation_game/signals/preparation_signals.h"
#include "framework/modules/preparation_game/signals/signal_trace_data.h"
#include "game/boot/boot_test_world.h"
#include "game/boot/entry_point_scene.h"
#include "game/signals/game_initialized_signal.h"
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game {
namespace {

using Modules::PreparationGame::PreparationStatusSignal;
using Testing::BootTestWorld;

const std::vector<std::string> kStartUpScenes = {"S1", "S2", "S3"};

// The entry point scene comes first because Boot() starts from build index 0. Without the level
// scene, level 1 has nothing to load, which is how the failing case is made.
std::vector<std::string> BuildList(bool withLevel = true) {
  std::vector<std::string> list = {"EntryPointScene", "PreparationScene", "S1", "S2", "S3"};
  if (withLevel) list.push_back("Level1Scene");
  return list;
}

// Notes, at every status and at GameInitializedSignal, which scenes are loaded.
struct BootProbe {
  struct Status {
    float percent;
    std::string message;
    bool completed;
    bool error;
    int startUpScenesLoaded;
  };
  BootTestWorld* world = nullptr;
  std::vector<Status> statuses;
  // Starts as true, so a GameInitializedSignal that never reaches the probe fails the EXPECT_FALSE
  // on it.
  bool preparationLoadedAtInitialized = true;

  void Attach(BootTestWorld& w) {
    world = &w;
    w.Bus().Subscribe(*this, &BootProbe::OnStatus);
    w.Bus().Subscribe<Signals::GameInitializedSignal>(*this, &BootProbe::OnInitialized);
  }
  void OnStatus(const PreparationStatusSignal& s) {
    int loaded = 0;
    // Counted inside the handler, because more scenes load afterwards; this ties each percentage
    // to what was loaded at that moment.
    for (const std::string& name : kStartUpScenes) loaded += world->IsLoaded(name) ? 1 : 0;
    statuses.push_back({s.PercentProgress(), s.StatusMessage(), s.IsCompleted(), s.HasError(), loaded});
  }
  void OnInitialized() { preparationLoadedAtInitialized = world->IsLoaded("PreparationScene"); }
};

TEST(EntryPointTest, BootWithThreeStartUpScenesReportsEveryFifth) {
  BootProbe probe;  // outlives the world and its bus
  BootTestWorld world(BuildList());
  world.MakeProjectLive();
  probe.Attach(world);
  world.Boot();
  // Waits for both signals, since the level may settle before or after the loading screen is gone.
  ASSERT_TRUE(world.StepUntil([&] {
    return world.Signals().Count("GameInitializedSignal") == 1 && world.Signals().Count("LevelLoadedSignal") == 1;
  }));

  // Three start-up scenes plus the level step and the unload step make five steps of 100 / 5 = 20
  // percent. Step i reports i * 20 as it begins and the closing status reports 100, hence six
  // entries.
  struct Expected {
    float percent;
    const char* message;
    bool completed;
    int startUpScenesLoaded;
  };
  // One status per step, each after the previous scene has loaded and before the next.
  const std::vector<Expected> expected = {
      {0, "S1", false, 0}, {20, "S2", false, 1}, {40, "S3", false, 2},
      {60, "", false, 3},  {80, "", false, 3},   {100, "", true, 3},
  };
  ASSERT_EQ(probe.statuses.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("status " + std::to_string(i));
    EXPECT_FLOAT_EQ(probe.statuses[i].percent, expected[i].percent);
    EXPECT_EQ(probe.statuses[i].message, expected[i].message);
    EXPECT_EQ(probe.statuses[i].completed, expected[i].completed);
    EXPECT_FALSE(probe.statuses[i].error);
    EXPECT_EQ(probe.statuses[i].startUpScenesLoaded, expected[i].startUpScenesLoaded);
  }
  // LevelLoadingSignal follows the fourth status, the one at 60 percent, because the level step
  // reports itself before it starts the load.
  const std::vector<std::string> order = world.Signals().NamesAmong(
      {"PreparationStatusSignal", "LevelLoadingSignal", "PreparationCompletedSignal", "GameInitializedSignal"});
  EXPECT_EQ(order, (std::vector<std::string>{"PreparationStatusSignal", "PreparationStatusSignal",
                                             "PreparationStatusSignal", "PreparationStatusSignal", "LevelLoadingSignal",
                                             "PreparationStatusSignal", "PreparationStatusSignal",
                                             "PreparationCompletedSignal", "GameInitializedSignal"}));
  EXPECT_FALSE(probe.preparationLoadedAtInitialized);
  EXPECT_EQ(world.Loaded(), (std::vector<std::string>{"EntryPointScene", "S1", "S2", "S3", "Level1Scene"}));
  EXPECT_EQ(world.ActiveScene(), "Level1Scene");
}

TEST(EntryPointTest, FailingLevelStepStopsTheBoot) {
  BootProbe probe;
  BootTestWorld world(BuildList(/*withLevel=*/false));
  world.MakeProjectLive();
  probe.Attach(world);
  world.Boot();
  ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("PreparationFailedSignal") == 1; }));
  // Thirty more frames give a retry or a late status the chance to show up in the counts below.
  world.Step(30);

  ASSERT_EQ(probe.statuses.size(), 5u);
  // The first four statuses are the normal ones at 0, 20, 40 and 60. The fifth repeats 60, since
  // the level step that began there is the one that failed.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(probe.statuses[size_t(i)].percent, 20.0f * float(i));
  const auto& failure = probe.statuses.back();
  EXPECT_FLOAT_EQ(failure.percent, 60.0f);
  EXPECT_TRUE(failure.error);
  EXPECT_FALSE(failure.completed);
  EXPECT_NE(failure.message.find("level 1 has no scene"), std::string::npos) << failure.message;
  EXPECT_EQ(world.Signals().Count("LevelLoadingSignal"), 1);
  EXPECT_EQ(world.Signals().Count("PreparationCompletedSignal"), 0);
  EXPECT_EQ(world.Signals().Count("GameInitializedSignal"), 0);
  // No retry, nothing undone: the loading screen stays with its message.
  EXPECT_TRUE(world.IsLoaded("PreparationScene"));
}

TEST(EntryPointTest, WithoutTheLoadingScreenEverythingStartsAtOnce) {
  BootTestWorld world(BuildList());
  // Replaces the builder that BootTestWorld registered for this name, so it has to come after the
  // world is made and before Boot().
  world.Scenes().RegisterBuilder("EntryPointScene", [](Engine::Scene& scene) {
    scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
    scene.CreateObject("EntryPoint").AddComponent<EntryPoint>().usePreparationScene = false;
  });
  world.Boot();
  // The level load started inside the boot.
  EXPECT_EQ(world.Signals().Count("LevelLoadingSignal"), 1);
  ASSERT_TRUE(world.StepUntil([&] {
    // Checked at each poll of the wait, so a loading screen that appeared between two frames and
    // was later unloaded would be caught too.
    EXPECT_FALSE(world.IsLoaded("PreparationScene"));
    // Nothing waits for anything: the loads complete together.
    if (world.IsLoaded("S1")) {
      EXPECT_TRUE(world.IsLoaded("S3") && world.IsLoaded("Level1Scene"));
    }
    return world.Signals().Count("LevelLoadedSignal") == 1;
  }));
  world.Step(30);
  EXPECT_EQ(world.Loaded(), (std::vector<std::string>{"EntryPointScene", "S1", "S2", "S3", "Level1Scene"}));
  EXPECT_EQ(world.Builds("S1"), 1);
  EXPECT_EQ(world.Signals().Count("PreparationStatusSignal"), 0);
  EXPECT_EQ(world.Signals().Count("PreparationCompletedSignal"), 0);
  EXPECT_EQ(world.Signals().Count("GameInitializedSignal"), 0);
}

// A start-up scene that runs the start-up pipeline again from its first step when it is
// injected, as the preparation example does.
class RunsThePipelineAgain : public Engine::Component {
 public:
  // Injection happens while the pipeline is loading this scene, so Run() is called in the middle
  // of a run.
  void Constructor(Modules::PreparationGame::PreparationGameService& preparation) { preparation.Run(); }
};

// Settings that let start-up reach the boot's own scenes (the content check refuses them;
// the boot must settle all the same): 20 s of game time after the boot, everything has
// happened once and nothing is still loading.
TEST(EntryPointTest, TheBootSettlesWhateverTheExclusionList) {
  // An empty excluded list lets PreparationScene count as a start-up scene, and "Nope" matches no
  // scene, which leaves EntryPointScene unprotected. loadedAtTheEnd is in load order, and a scene
  // loaded twice would be listed twice.
  struct Case {
    const char* name;
    std::vector<std::string> buildList;
    std::string firstSceneName;
    std::vector<std::string> excluded;
    std::vector<std::string> loadedAtTheEnd;
  };
  const std::vector<Case> cases = {
      {"loading screen not excluded",
       {"EntryPointScene", "PreparationScene", "S1", "Level1Scene"},
       "EntryPointScene",
       {},
       {"EntryPointScene", "S1", "Level1Scene"}},
      {"first scene not protected",
       {"EntryPointScene", "PreparationScene", "S1", "Level1Scene"},
       "Nope",
       {"PreparationScene"},
       {"EntryPointScene", "S1", "Level1Scene"}},
      {"a copy of the first scene under another name",
       {"EntryPointScene", "PreparationScene", "EntryPointCopy", "S1", "Level1Scene"},
       "EntryPointScene",
       {"PreparationScene"},
       {"EntryPointScene", "EntryPointCopy", "S1", "Level1Scene"}},
      {"a scene that runs the pipeline again",
       {"EntryPointScene", "PreparationScene", "Rerun", "S1", "Level1Scene"},
       "EntryPointScene",
       {},
       {"EntryPointScene", "Rerun", "S1", "Level1Scene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto settings = Testing::MakeSettings(c.excluded);
    settings.sceneManagement.firstSceneName = c.firstSceneName;
    BootTestWorld world(c.buildList, std::move(settings));
    // The world gave these names its default empty scene if they are in the build list; the two
    // builders take its place.
    world.Scenes().RegisterBuilder("EntryPointCopy", BuildEntryPointScene);
    world.Scenes().RegisterBuilder("Rerun", [](Engine::Scene& scene) {
      scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
      scene.CreateObject("Rerun").AddComponent<RunsThePipelineAgain>();
    });
    world.Boot();
    ASSERT_TRUE(world.StepUntil([&] { return world.Signals().Count("GameInitializedSignal") == 1; }));
    world.StepSeconds(20.0f);

    EXPECT_EQ(world.Loaded(), c.loadedAtTheEnd);
    // S1 keeps the default counting builder, so a second load shows here even if one of the copies
    // was unloaded again.
    EXPECT_EQ(world.Builds("S1"), 1);
    EXPECT_EQ(world.Signals().Count("GameInitializedSignal"), 1);
    EXPECT_EQ(world.Signals().Count("LevelLoadingSignal"), 1);
    EXPECT_EQ(world.Signals().Count("LevelLoadedSignal"), 1);
    EXPECT_FALSE(world.Scenes().HasPendingOperations());
  }
}

}  // namespace
}  // namespace TessarinFramework::Game
