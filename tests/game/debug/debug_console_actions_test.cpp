/*
 * Presses the debug console's actions by label and checks what each press leaves behind in
 * cameras, objects, scenes, car data and stored progress. ConsoleWorld starts a development build
 * with the debug tools for tests that build their own small scenes; the later tests start the game
 * on its real content, with InstallGame before InstallDebugTools. The world is stepped after the
 * installs, so the actions are registered before a test presses one. Changes to objects are read
 * straight after the press with no step between, while a scene load is waited for. The visibility
 * flags live in DebugConsoleActions and not in the objects they switch, so the state of one press
 * carries into the next.
 */
#include "game/debug/debug_console_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/console/debug_console.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/storage/file_stored_settings.h"
#include "engine/storage/temp_folder.h"
#include "engine/vcam/virtual_camera.h"
#include "framework/core/component_helpers/fps_display.h"
#include "game/boot/game_boot.h"
#include "game/cars/ai_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/content/cars_settings.h"
#include "game/debug/debug_console_variables.h"
#include "game/debug/debug_tools.h"
#include "game/managers/levels_manager.h"
#include "game/scenes/demo_scenes.h"
#include "game/track/turn.h"
#include "game/ui/remote_control.h"
#include "support/content_folder.h"
#include "support/test_world.h"

namespace TessarinFramework::Game {
namespace {

using Engine::Console::DebugConsole;
using Engine::Testing::TestWorld;

using Engine::Testing::kContent;

// The build flag has to be in the options before the world is constructed from them. True gives
// the tools and actions their place in the console; false leaves it empty.
TestWorld::Options Build(bool development) {
  TestWorld::Options options;
  options.config.developmentBuild = development;
  return options;
}

// Keeps the console's own order, so comparing the result with a list checks the order of
// registration as well as the labels.
std::vector<std::string> RegisteredLabels(DebugConsole& console) {
  std::vector<std::string> out;
  for (const auto& action : console.Actions()) out.push_back(action.label);
  return out;
}

// A development run with the debug tools installed and the actions registered.
class ConsoleWorld {
 public:
  // The order matters: the tools go into a world already marked as a development build, then three
  // frames pass so that the actions are registered before a test presses one.
  ConsoleWorld() : world_(Build(true)) {
    InstallDebugTools(world_.GetWorld());
    world_.Step(3);
  }
  TestWorld& World() { return world_; }
  DebugConsole& Console() { return world_->System<DebugConsole>(); }
  // Taking the front needs at least one such component. The constructor's install provides it in a
  // development build; a release build has none.
  DebugConsoleActions& Actions() { return *world_->FindAll<DebugConsoleActions>().front(); }
  // Opens the console and presses an action, as a developer would.
  void Press(const std::string& label) {
    // Shown first, so that a later check for a hidden console proves the action hid it and not
    // that it was never open.
    Console().Show();
    // A fatal assert returns from this helper only; the calling test runs on, with the label in
    // the message to tell which press failed.
    ASSERT_TRUE(Console().PressAction(label)) << label;
  }
  // Registers the builder under the name, then loads the scene by that name. The check is an
  // EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
  Engine::Scene& LoadScene(const std::string& name, Engine::SceneBuilder builder) {
    world_.AddScene(name, std::move(builder));
    Engine::Scene* scene = world_.LoadScene(name);
    EXPECT_NE(scene, nullptr);
    return *scene;
  }

 private:
  TestWorld world_;
};

// Whole lists are compared, so an action added, dropped, renamed or moved fails here. Labels are
// also the keys for PressAction and SetFloat, so a renamed one must be changed in the other tests
// too.
TEST(DebugConsoleActionsTest, ADevelopmentBuildRegistersTheFifteenActionsInOrder) {
  ConsoleWorld run;
  const std::vector<std::string> expected = {
      "Use Camera #1",
      "Use Camera #2",
      "Use Camera #3",
      "Use Camera #4",
      "Use Camera #5",
      "Camera Follow to Enemy1",
      "Camera Follow to Enemy2",
      "Camera Follow to Player",
      "Load Scene with Demo Vibrations",
      "Load Scene with Demo Meta",
      "Show/Hide FPS counter",
      "Show/Hide HUD",
      "Show/Hide Remote Controller",
      "Set All Car Params",
      "Reset All Progress",
  };
  EXPECT_EQ(RegisteredLabels(run.Console()), expected);
  std::vector<std::string> variables;
  for (const auto& variable : run.Console().Floats()) variables.push_back(variable.label);
  EXPECT_EQ(variables, (std::vector<std::string>{"Car StartSpeed", "Car AccelerationSpeed", "Car MaxSpeed",
                                                 "Car BrakeSpeed", "FailTurn Speed"}));
  // The component hid its object when created; the activator woke it in this build.
  EXPECT_TRUE(run.Actions().GetGameObject().IsActiveSelf());
}

// The same install call and the same three frames as in ConsoleWorld; the build flag alone makes
// the difference.
TEST(DebugConsoleActionsTest, AReleaseBuildHasNoActionsAndNoTools) {
  TestWorld world(Build(false));
  InstallDebugTools(world.GetWorld());
  world.Step(3);
  EXPECT_TRUE(world->FindAll<DebugConsoleActions>().empty());
  EXPECT_TRUE(world->System<DebugConsole>().Actions().empty());
  EXPECT_TRUE(world->System<DebugConsole>().Floats().empty());
}

// Registration hangs on the object being woken, not on the build flag alone: this is a development
// build, yet an object made by hand stays hidden and adds no action.
TEST(DebugConsoleActionsTest, WithoutAnActivatorTheObjectStaysHiddenAndNothingIsRegistered) {
  TestWorld world(Build(true));
  world->CreateObject("Actions").AddComponent<DebugConsoleActions>();
  world.Step(3);
  // FindAll also returns components on inactive objects; otherwise the list would be empty here.
  EXPECT_FALSE(world->FindAll<DebugConsoleActions>().front()->GetGameObject().IsActiveSelf());
  EXPECT_TRUE(world->System<DebugConsole>().Actions().empty());
}

TEST(DebugConsoleActionsTest, UseCameraLeavesOnlyTheNamedVirtualCamerasActive) {
  struct Case {
    const char* label;
    std::vector<std::string> expectActive;
  };
  const std::vector<Case> cases = {
      {"Use Camera #1", {"Follow VCam"}},
      {"Use Camera #2", {"RTS VCam", "RTS VCam"}},  // every object of that name
      {"Use Camera #3", {}},                        // no "Up VCam" here: every camera off
      {"Use Camera #5", {"RnR v2 VCam"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    // A new world for each case, so cameras switched off by one action cannot colour the next
    // result.
    ConsoleWorld run;
    run.LoadScene("Level", [](Engine::Scene& scene) {
      for (const char* name : {"Follow VCam", "RTS VCam", "RnR v2 VCam", "Other VCam"})
        scene.CreateObject(name).AddComponent<Engine::VirtualCamera>();
      // The second "RTS VCam" sits under a switched-off parent. Case #2 expects two entries, so
      // the action has to find cameras inside inactive branches as well.
      Engine::GameObject& rig = scene.CreateObject("Rig");
      rig.SetActive(false);
      scene.CreateObject("RTS VCam", &rig).AddComponent<Engine::VirtualCamera>();
    });
    run.Press(test.label);
    std::vector<std::string> active;
    // The search returns switched-off cameras too, hence the filter. It reads each object's own
    // flag, so the one under the inactive rig still counts. No expected list mixes names, so the
    // order of the search does not matter.
    for (Engine::VirtualCamera* camera :
         DebugConsoleActions::FindAllObjects<Engine::VirtualCamera>(run.World().GetWorld()))
      if (camera->GetGameObject().IsActiveSelf()) active.push_back(camera->GetGameObject().Name());
    EXPECT_EQ(active, test.expectActive);
    EXPECT_FALSE(run.Console().IsVisible());
  }
}

TEST(DebugConsoleActionsTest, FollowActionsPointEveryVirtualCameraAtTheCar) {
  struct Case {
    const char* label;
    std::string expectFollow;  // "" = the follow targets stay as they were
  };
  const std::vector<Case> cases = {
      {"Camera Follow to Enemy1", "EnemyCar1"},
      {"Camera Follow to Enemy2", ""},  // no such car in this level
      {"Camera Follow to Player", "Base"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    ConsoleWorld run;
    Engine::GameObject* start = nullptr;
    run.LoadScene("Level", [&](Engine::Scene& scene) {
      start = &scene.CreateObject("Start");
      scene.CreateObject("EnemyCar1");
      Engine::GameObject& player = scene.CreateObject("PlayerCar");
      // The player's cameras follow this child and not the car's root object, while an enemy is
      // followed by its root.
      scene.CreateObject("Base", &player);
      // One active and one inactive camera, both starting on "Start", show that a follow action
      // reaches switched-off cameras too.
      for (bool active : {true, false}) {
        Engine::GameObject& camera = scene.CreateObject("VCam");
        camera.AddComponent<Engine::VirtualCamera>().SetFollow(&start->GetTransform());
        camera.SetActive(active);
      }
    });
    run.Press(test.label);
    for (Engine::VirtualCamera* camera :
         DebugConsoleActions::FindAllObjects<Engine::VirtualCamera>(run.World().GetWorld())) {
      ASSERT_NE(camera->Follow(), nullptr);
      // For Enemy2 the expected name is empty, which is read as "Start": a car that is not found
      // must leave the old target and not clear it.
      EXPECT_EQ(camera->Follow()->GetGameObject().Name(), test.expectFollow.empty() ? "Start" : test.expectFollow);
    }
    EXPECT_FALSE(run.Console().IsVisible());
  }
}

TEST(DebugConsoleActionsTest, ShowHideActionsToggleTheirTargetsFromTheirOwnMemory) {
  ConsoleWorld run;
  Engine::GameObject* hud = nullptr;
  // The builder has run by the time LoadScene returns, so hud is set before the first press.
  run.LoadScene("UI", [&](Engine::Scene& scene) { hud = &scene.CreateObject(DebugConsoleActions::kHudCanvas); });
  // The read-out is already inactive at this point, so the search by name has to see hidden
  // objects.
  auto found = DebugConsoleActions::FindByName(run.World().GetWorld(), kFPSDisplayObject);
  ASSERT_EQ(found.size(), 1u);
  Engine::GameObject* fps = found.front();
  EXPECT_FALSE(fps->IsActiveSelf()) << "the read-out hides itself when created";

  struct Step {
    const char* label;
    bool hudActive;
    bool fpsActive;
  };
  // The FPS flag starts true although the read-out starts hidden: the first press hides
  // it again and only the second shows it.
  const std::vector<Step> steps = {
      {"Show/Hide HUD", false, false},
      {"Show/Hide HUD", true, false},
      {"Show/Hide FPS counter", true, false},
      {"Show/Hide FPS counter", true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    run.Press(step.label);
    EXPECT_EQ(hud->IsActiveSelf(), step.hudActive);
    EXPECT_EQ(fps->IsActiveSelf(), step.fpsActive);
    EXPECT_FALSE(run.Console().IsVisible());
  }
  // A change made elsewhere is not noticed: the next press inverts the remembered flag.
  hud->SetActive(false);
  // The two earlier HUD presses left the flag at true. This press turns it to false and hides an
  // object that is hidden already; a toggle that read the object would have shown it.
  run.Press("Show/Hide HUD");
  EXPECT_FALSE(hud->IsActiveSelf());
  EXPECT_FALSE(run.Actions().IsVisibleHUD());
}

TEST(DebugConsoleActionsTest, ShowHideWithoutATargetChangesNothingButHidesTheConsole) {
  ConsoleWorld run;
  for (const char* label : {"Show/Hide HUD", "Show/Hide Remote Controller"}) {
    SCOPED_TRACE(label);
    run.Press(label);
    EXPECT_FALSE(run.Console().IsVisible());
  }
  // A press that finds no target must not flip its flag. If it did, the first press after a HUD
  // appeared would show what is already visible, and hiding it would take two.
  EXPECT_TRUE(run.Actions().IsVisibleHUD());
  EXPECT_TRUE(run.Actions().IsVisiblRemoteController());
}

TEST(DebugConsoleActionsTest, TheDemoScenesReplaceEverySceneAndTheConsoleStays) {
  struct Case {
    const char* label;
    const char* scene;
    const char* object;
  };
  const std::vector<Case> cases = {
      {"Load Scene with Demo Vibrations", Scenes::kDemoVibrationsScene, Scenes::kPulseButtonObject},
      {"Load Scene with Demo Meta", Scenes::kDemoMetaScene, Scenes::kCoinsButtonObject},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    ConsoleWorld run;
    // Both demo scenes are registered before the press, since the action loads them by name.
    run.World().AddScene(Scenes::kDemoVibrationsScene, Scenes::BuildDemoVibrationsScene);
    run.World().AddScene(Scenes::kDemoMetaScene, Scenes::BuildDemoMetaScene);
    run.LoadScene("Level", [](Engine::Scene& scene) { scene.CreateObject("Track"); });
    run.Press(test.label);
    EXPECT_FALSE(run.Console().IsVisible());
    // The press only starts the load, so the scene is given up to ten steps to appear.
    ASSERT_TRUE(run.World().StepUntil([&] { return run.World().Scenes().GetSceneByName(test.scene) != nullptr; }, 10));
    run.World().Step();
    // The whole-run scene that holds the actions is not part of this count, so one means the demo
    // scene alone.
    EXPECT_EQ(run.World().Scenes().LoadedCount(), 1);
    EXPECT_EQ(run.World().Scenes().GetSceneByName("Level"), nullptr);
    EXPECT_NE(run.World()->FindObjectByName(test.object), nullptr);
    EXPECT_EQ(RegisteredLabels(run.Console()).size(), 15u) << "the actions live in the whole-run scene";
  }
}

// The game's own screens scene: its HUD canvas and remote control.
TEST(DebugConsoleActionsTest, TheGamesHudAndRemoteControlAreShownAndHidden) {
  TestWorld world(Build(true));
  InstallGame(world.GetWorld(), {.contentDir = kContent});
  InstallDebugTools(world.GetWorld());
  ASSERT_NE(world.LoadScene("UIScene"), nullptr);
  world.Step(3);
  DebugConsole& console = world->System<DebugConsole>();
  auto remotes = DebugConsoleActions::FindAllObjects<UI::RemoteControl>(world.GetWorld());
  ASSERT_EQ(remotes.size(), 1u);
  // The action switches this child and not the object that carries RemoteControl.
  Engine::Transform* body = remotes.front()->GetTransform().Find(UI::RemoteControl::kRemoteControlChild);
  ASSERT_NE(body, nullptr);
  auto canvases = DebugConsoleActions::FindByName(world.GetWorld(), DebugConsoleActions::kHudCanvas);
  ASSERT_FALSE(canvases.empty());
  // The remembered flag starts at true, so the canvas is switched on to agree with it. The three
  // presses then give hidden, shown, hidden.
  canvases.front()->SetActive(true);
  for (bool visible : {false, true, false}) {
    SCOPED_TRACE(visible ? "shown" : "hidden");
    // The console was not opened here: PressAction works on a hidden console too.
    ASSERT_TRUE(console.PressAction("Show/Hide Remote Controller"));
    ASSERT_TRUE(console.PressAction("Show/Hide HUD"));
    EXPECT_EQ(body->GetGameObject().IsActiveSelf(), visible);
    EXPECT_EQ(canvases.front()->IsActiveSelf(), visible);
  }
}

// The real first level, with the debug tools.
class SetAllCarParamsTest : public ::testing::Test {
 protected:
  // gtest runs this before each test and skips the test body if an assert in it fails, so the
  // tests can use player_ and its car data without checking again.
  void SetUp() override {
    InstallGame(world_.GetWorld(), {.contentDir = kContent});
    InstallDebugTools(world_.GetWorld());
    ASSERT_NE(world_.LoadScene("Level1Scene"), nullptr) << ::testing::PrintToString(world_.LogLines());
    world_.Step(3);
    player_ = world_->FindFirstActive<PlayerControl>();
    ASSERT_NE(player_, nullptr);
    ASSERT_NE(player_->GetCarData(), nullptr);
  }
  DebugConsole& Console() { return world_->System<DebugConsole>(); }

  TestWorld world_{Build(true)};
  // Not owned: it points into the loaded level and is good only while that level stays loaded.
  PlayerControl* player_ = nullptr;
};

TEST_F(SetAllCarParamsTest, PutsTheConsoleValuesIntoThePlayerCarAndEveryTurnOnly) {
  // Copies, not pointers, here and for the settings and enemies below; otherwise the later
  // comparisons would hold the changed values against themselves.
  const Settings::Game::CarData before = *player_->GetCarData();
  const Settings::Game::CarsSettings settingsBefore =
      world_->ProjectContainer().Resolve<Settings::Game::CarsSettings>();
  std::vector<Settings::Game::CarData> enemiesBefore;
  for (AIControl* enemy : world_->FindAll<AIControl>()) enemiesBefore.push_back(*enemy->GetCarData());
  // With two enemies known to exist, the comparison after each press cannot pass on two empty
  // lists.
  ASSERT_EQ(enemiesBefore.size(), 2u);

  struct Case {
    const char* name;
    float startSpeed, accelerationSpeed, maxSpeed, brakeSpeed, failTurnSpeed;
  };
  const std::vector<Case> cases = {
      {"the defaults", 1.f, 7.f, 30.f, 10.f, 30.f},
      {"edited values", 2.f, 9.f, 26.f, 12.f, 33.f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Console().SetFloat("Car StartSpeed", test.startSpeed);
    Console().SetFloat("Car AccelerationSpeed", test.accelerationSpeed);
    Console().SetFloat("Car MaxSpeed", test.maxSpeed);
    Console().SetFloat("Car BrakeSpeed", test.brakeSpeed);
    Console().SetFloat("FailTurn Speed", test.failTurnSpeed);
    Console().Show();
    ASSERT_TRUE(Console().PressAction("Set All Car Params"));
    EXPECT_FALSE(Console().IsVisible());

    // Starts from the untouched data in every case, so a field outside these four that changed
    // would show. "Car AccelerationSpeed" lands in the field called speed: the second case puts 9
    // there and 26 in maxSpeed.
    Settings::Game::CarData expected = before;
    expected.startSpeed = test.startSpeed;
    expected.speed = test.accelerationSpeed;
    expected.maxSpeed = test.maxSpeed;
    expected.brakeSpeed = test.brakeSpeed;
    EXPECT_EQ(*player_->GetCarData(), expected) << "the other values stay";
    // The fifth value goes to the turns and not to the car: 33 in the second case. It is handed
    // over without arithmetic, so exact equality holds.
    for (Track::Turn* turn : world_->FindAll<Track::Turn>()) EXPECT_EQ(turn->PassageSpeed(), test.failTurnSpeed);
    std::vector<Settings::Game::CarData> enemiesAfter;
    for (AIControl* enemy : world_->FindAll<AIControl>()) enemiesAfter.push_back(*enemy->GetCarData());
    EXPECT_EQ(enemiesAfter, enemiesBefore) << "the computer cars are not changed";
    EXPECT_EQ(world_->ProjectContainer().Resolve<Settings::Game::CarsSettings>(), settingsBefore)
        << "the car settings keep their records";
  }
  EXPECT_TRUE(world_.Logged("\"maxSpeed\"")) << "the car's record is written to the log first";
}

TEST_F(SetAllCarParamsTest, TheNewRatesDriveTheCar) {
  // Waits up to 600 steps for the race to start before the values are changed and the pointer is
  // pressed.
  ASSERT_TRUE(world_.StepUntil([&] { return world_.Signals().Count("RaceStartSignal") == 1; }, 60 * 10));
  world_.Step();
  Console().SetFloat("Car StartSpeed", 4.f);
  // Zero acceleration makes the result exact: 4 at the start and still 4 a second later. The
  // maximum of 20 is far above, so it is not the cap that holds the speed.
  Console().SetFloat("Car AccelerationSpeed", 0.f);
  Console().SetFloat("Car MaxSpeed", 20.f);
  ASSERT_TRUE(Console().PressAction("Set All Car Params"));
  world_.Press();
  world_.StepSeconds(1.f);
  // Standing cars start at the start speed; without acceleration they stay there.
  EXPECT_NEAR(player_->Speed(), 4.f, 1e-3f);
}

// Two runs of the game on one data folder, the first ending with "Reset All Progress".
class ResetAllProgressTest : public ::testing::Test {
 protected:
  struct Run {
    // Each run has its own log, settings object and world; prefs.json in the shared folder is all
    // that passes from one to the next. The log is made before the settings, which take a
    // reference to it.
    explicit Run(const std::filesystem::path& folder, std::optional<int> startLevel = std::nullopt) {
      Engine::WorldConfig config;
      config.developmentBuild = true;
      config.log = std::make_shared<Engine::Log>();
      config.log->SetCapture(true);
      config.storedSettings = std::make_shared<Engine::FileStoredSettings>(folder / "prefs.json", *config.log);
      world = std::make_unique<Engine::World>(config);
      InstallGame(*world, {.contentDir = kContent});
      InstallDebugTools(*world);
      StartGame(*world, startLevel);
    }
    Managers::LevelsManager& Levels() { return world->ProjectContainer().Resolve<Managers::LevelsManager>(); }
    // Steps until a level scene is loaded and announced; its name.
    std::string WaitForLevel() {
      // Gives up after 600 frames, ten seconds of game time, and returns an empty name, which
      // fails the caller's comparison.
      for (int frame = 0; frame < 600; ++frame) {
        world->Step(1.f / 60.f);
        const std::string& scene = Levels().PrevLevelScene();
        // All three must hold: a level scene is recorded, loading is over, and that scene is among
        // the loaded ones.
        if (!scene.empty() && !Levels().IsLoading() && world->Scenes().GetSceneByName(scene)) return scene;
      }
      return "";
    }
    std::unique_ptr<Engine::World> world;
  };

  // Belongs to the fixture, so it outlives both runs and the second finds what the first stored.
  Engine::Testing::TempFolder folder_;
};

TEST_F(ResetAllProgressTest, ANewStartAfterTheResetBeginsAgainAtLevelOne) {
  {
    // The inner block destroys this run before the second opens the same file. Level 3 plays in
    // another scene than level 1, so progress left behind would show in the second run's scene as
    // well as its number.
    Run first(folder_.Path(), /*startLevel=*/3);
    EXPECT_EQ(first.WaitForLevel(), "Level1Scene");
    EXPECT_EQ(first.Levels().LevelNumber(), 3);
    // Written by hand to show that the reset clears more than the level number.
    first.world->Storage().SetInt("ProgressIndex", 2);
    DebugConsole& console = first.world->System<DebugConsole>();
    console.Show();
    ASSERT_TRUE(console.PressAction("Reset All Progress"));
    // The press only asks for the quit; the world still stands, so its storage can be read below.
    EXPECT_TRUE(first.world->QuitRequested());
    EXPECT_EQ(first.world->ExitCode(), 0);
    EXPECT_TRUE(console.IsVisible()) << "it quits without hiding the console";
    EXPECT_FALSE(first.world->Storage().HasKey(Managers::LevelsManager::kCurrentLevelKey));
    EXPECT_FALSE(first.world->Storage().HasKey("ProgressIndex"));
  }
  // No start level is given, so the stored progress alone decides where this run begins.
  Run second(folder_.Path());
  EXPECT_EQ(second.WaitForLevel(), "FirstCarScene");
  EXPECT_EQ(second.Levels().LevelNumber(), 1);
}

}  // namespace
}  // namespace TessarinFramework::Game
