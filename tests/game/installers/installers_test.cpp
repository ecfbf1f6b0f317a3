/*
 * Checks how the container that lives for the whole run is filled and used. The first tests run
 * settings installers against a bare container to fix which record wins and how long it lives. The
 * others start a world, make the project container live, and then look at injection into a
 * reloaded scene, the declared signals and the trace of fired ones. That order matters, because
 * the bus and the services are reached through the live container.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/trace/trace.h"
#include "framework/modules/preparation_game/preparation_game_service.h"
#include "framework/modules/preparation_game/signals/preparation_signals.h"
#include "framework/modules/preparation_game/signals/signal_trace_data.h"
#include "framework/modules/routine_service/i_routine_runner.h"
#include "framework/modules/scene_management/scene_management_so_installer.h"
#include "game/boot/boot_test_world.h"
#include "game/installers/game_settings_so_installer.h"
#include "game/installers/ui_settings_so_installer.h"
#include "game/services/ab_test_service.h"
#include "game/signals/game_signals.h"
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game {
namespace {

using Testing::BootTestWorld;

// Each installer type runs twice on one container and the later run is ignored without an error.
// Records that should replace the defaults must therefore be installed before them: of the delays
// 5 and 9, the container keeps 5.
TEST(SettingsAssetInstallerTest, FirstBindingOfARecordWins) {
  Engine::Di::Container container("Test");
  Settings::GameSettingsAsset firstGame;
  firstGame.genericSettings.startRaceDelay = 5.f;
  Settings::GameSettingsAsset secondGame;
  secondGame.genericSettings.startRaceDelay = 9.f;
  Settings::GameSettingsSOInstaller(firstGame).InstallBindings(container);
  Settings::GameSettingsSOInstaller(secondGame).InstallBindings(container);
  EXPECT_FLOAT_EQ(container.Resolve<Settings::Game::GenericSettings>().StartRaceDelay(), 5.f);

  Settings::UISettingsAsset firstUi;
  firstUi.finishSettings.showDelay = 4.f;
  Settings::UISettingsSOInstaller(firstUi).InstallBindings(container);
  // An installer built without an asset carries default values. Coming second, it must not replace
  // the delay of 4 bound above.
  Settings::UISettingsSOInstaller().InstallBindings(container);
  EXPECT_FLOAT_EQ(container.Resolve<Settings::UI::FinishSettings>().showDelay, 4.f);

  Modules::SceneManagement::SceneManagementSettings scenes;
  scenes.firstSceneName = "Boot";
  Modules::SceneManagement::SceneManagementSOInstaller(scenes).InstallBindings(container);
  Modules::SceneManagement::SceneManagementSOInstaller().InstallBindings(container);
  EXPECT_EQ(container.Resolve<Modules::SceneManagement::SceneManagementSettings>().FirstSceneName(), "Boot");
}

TEST(SettingsAssetInstallerTest, RecordsOutliveTheInstallerThatHeldThem) {
  Engine::Di::Container container("Test");
  {
    // The asset and the temporary installer are both gone at the end of this block, while the
    // container lives on. Resolving four levels afterwards shows that the binding does not depend
    // on either of them.
    Settings::GameSettingsAsset asset;
    asset.levelsSettings.levels.resize(4);
    Settings::GameSettingsSOInstaller(asset).InstallBindings(container);
  }
  EXPECT_EQ(container.Resolve<Settings::Game::LevelsSettings>().levels.size(), 4u);
  EXPECT_TRUE(container.HasBinding<Settings::Game::CarsSettings>());
  EXPECT_TRUE(container.HasBinding<Settings::Game::AISettings>());
}

// A component of a later scene asking for everything the whole-run container must offer.
struct WholeRunProbe : Engine::Component {
  // Takes everything by reference and keeps only the addresses, so that two probes can be compared
  // by identity and not by equal contents.
  void Constructor(Engine::Di::SignalBus& bus, Managers::LevelsManager& levels,
                   Modules::SceneManagement::SceneService& scenes,
                   Modules::PreparationGame::PreparationGameService& preparation,
                   Settings::Game::GenericSettings& generic, Settings::Game::LevelsSettings& levelsSettings,
                   Settings::Game::CarsSettings& cars, Settings::Game::AISettings& ai, Settings::UI::HUDSettings& hud,
                   Settings::UI::FinishSettings& finish, Settings::UI::CollectProgressSettings& progress,
                   Modules::RoutineService::IRoutineRunner& routines, Services::ABTestService& remoteValues) {
    // The order is relied on: the test reads entry 0 as the signal bus and entry 1 as the level
    // manager, and expects 13 entries in all.
    seen = {&bus, &levels, &scenes, &preparation, &generic,  &levelsSettings, &cars,
            &ai,  &hud,    &finish, &progress,    &routines, &remoteValues};
  }
  // Untyped because the services share no type; the pointers are only compared, never followed.
  std::vector<void*> seen;
};

TEST(WholeRunContainerTest, EverySceneIsInjectedFromTheOneWholeRunContainer) {
  BootTestWorld world({"EntryPointScene", "PreparationScene", "Screens"});
  std::vector<WholeRunProbe*> probes;
  // The builder runs at each load, so the list gains one probe per load and the second load's
  // probe is probes[1].
  world.Scenes().RegisterBuilder("Screens", [&probes](Engine::Scene& scene) {
    scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
    probes.push_back(&scene.CreateObject("Probe").AddComponent<WholeRunProbe>());
  });
  world.MakeProjectLive();
  world.LoadScene("Screens");
  ASSERT_EQ(probes.size(), 1u);
  const std::vector<void*> first = probes[0]->seen;  // the probe goes with its scene
  world.UnloadScene("Screens");
  world.LoadScene("Screens");
  ASSERT_EQ(probes.size(), 2u);
  // Without this check, two probes that were never injected would compare as equal empty lists.
  ASSERT_EQ(first.size(), 13u);
  EXPECT_EQ(probes[1]->seen, first);
  EXPECT_EQ(first[0], &world.Bus());
  EXPECT_EQ(first[1], &world.Levels());
}

// The braced list is evaluated from left to right, so each result stands at the position of its
// signal in the template arguments.
template <class... S>
std::vector<bool> Declared(Engine::Di::SignalBus& bus) {
  return {bus.IsDeclared<S>()...};
}

TEST(WholeRunContainerTest, DeclaresEverySignalOnce) {
  using namespace Signals;
  using namespace Modules::PreparationGame;
  BootTestWorld world({"EntryPointScene"});
  world.MakeProjectLive();
  const auto declared =
      Declared<LevelLoadingSignal, LevelLoadedSignal, GameInitializedSignal, ContinueSignal, CarBuildSignal,
               CarBuildedSignal, RaceCountdownSignal, RaceStartSignal, CircleCompleteSignal, LevelCompletedSignal,
               PlayerChangedPlaceSignal, CarResetSignal, CarFailSignal, PreparationStatusSignal,
               PreparationCompletedSignal, PreparationFailedSignal>(world.Bus());
  // Sixteen is the number of signals listed above, 13 from the game and 3 from the preparation
  // module; adding one to the list means raising it.
  EXPECT_EQ(declared, std::vector<bool>(16, true));

  // The start-up signals are optional-subscriber; a game signal without subscriber is noted
  // once, at debug level only.
  world->GetLog().SetMinLevel(Engine::LogLevel::Debug);
  world.ClearLog();
  world.Bus().Fire(PreparationCompletedSignal());
  world.Bus().Fire(PreparationStatusSignal(10.f, "x", false, false));
  EXPECT_EQ(world.CountLogged("no subscriber"), 0);
  world.Bus().Fire(RaceStartSignal());
  // Fired twice on purpose: the count of one shows that the note is not repeated.
  world.Bus().Fire(RaceStartSignal());
  EXPECT_EQ(world.CountLogged("[DEBUG] SignalBus: 'RaceStartSignal' was fired with no subscriber"), 1);
  EXPECT_EQ(world.CountLogged("[WARN]"), 0);
}

TEST(WholeRunContainerTest, FiredSignalsReachTheRunTrace) {
  auto trace = std::make_shared<Engine::TraceSink>();
  Engine::Testing::TestWorld::Options options;
  // The sink goes into the options before the world is built from them, and the test keeps its own
  // shared pointer to read the records later.
  options.config.trace = trace;
  Engine::Testing::TestWorld world(options);
  InstallWholeRun(world.GetWorld(), Testing::MakeSettings());
  world.SetBuildList({"EntryPointScene"});
  world->EnsureProjectLive();
  world.Step(3);
  auto& bus = world->ProjectContainer().Resolve<Engine::Di::SignalBus>();
  bus.Fire(Signals::LevelLoadingSignal(7));
  bus.Fire(Signals::ContinueSignal(true, false));

  std::vector<nlohmann::json> signals;
  for (const auto& record : trace->Records())
    if (record.contains("signal")) signals.push_back(record);
  // Exactly two records also means that the start-up and the three steps traced no signal of their
  // own.
  ASSERT_EQ(signals.size(), 2u);
  // Compares the whole record, so an added or renamed field fails the test. The frame is 3 because
  // the world was stepped three times before the signal was fired.
  EXPECT_EQ(signals[0], (nlohmann::json{{"frame", 3},
                                        {"time", world->GetTime().TimeSinceStart()},
                                        {"signal", "LevelLoadingSignal"},
                                        {"data", {{"LevelNumber", 7}}}}));
  EXPECT_EQ(signals[1]["data"], (nlohmann::json{{"IsFinish", true}, {"IsCollectProgress", false}}));
}

}  // namespace
}  // namespace TessarinFramework::Game
