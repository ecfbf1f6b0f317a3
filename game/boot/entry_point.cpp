#include "game/boot/entry_point.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/signal_bus.h"
#include "engine/log/log.h"
#include "framework/modules/preparation_game/preparation_action.h"
#include "framework/modules/preparation_game/preparation_game_service.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/boot/scene_load_preparation.h"
#include "game/daily/daily_race.h"
#include "game/managers/levels_manager.h"
#include "game/signals/game_initialized_signal.h"
#include "game/signals/game_signals.h"

namespace TessarinFramework::Game {

namespace {
using Modules::PreparationGame::PreparationAction;
using Modules::PreparationGame::PreparationGameService;
using Modules::SceneManagement::SceneService;

constexpr const char* kTag = "EntryPoint";

// Build indexes of the scenes start-up loads: neither level scenes nor excluded. The boot's
// own scenes (the first build scene, the loading screen) are never among them, whatever the
// exclusion list says: loading either again would start the boot or its loading screen anew.
std::vector<int> StartUpScenes(const SceneService& sceneService, Engine::SceneManager& scenes) {
  const std::vector<int> levels = sceneService.GetLevelsIndexes();
  const std::vector<int> excluded = sceneService.GetSceneIndexExclude();
  auto contains = [](const std::vector<int>& list, int index) {
    return std::find(list.begin(), list.end(), index) != list.end();
  };
  const int preparation = sceneService.GetSceneIndex(EntryPoint::kPreparationSceneName);
  std::vector<int> indexes;
  for (int i = 1; i < scenes.SceneCountInBuildList(); ++i)
    if (i != preparation && !contains(levels, i) && !contains(excluded, i)) indexes.push_back(i);
  return indexes;
}

// A pipeline step's action that does its work the first time only: a scene that runs the
// pipeline again from its first step must not load the level or close the loading screen
// a second time.
std::function<void()> Once(std::function<void()> action) {
  return [action = std::move(action), done = false]() mutable {
    if (!std::exchange(done, true)) action();
  };
}
}  // namespace

void EntryPoint::Constructor(Engine::Di::SignalBus& signalBus, PreparationGameService& preparationGameService,
                             SceneService& sceneService, Managers::LevelsManager& levelsManager) {
  Engine::SceneManager& scenes = GetWorld().Scenes();
  // Only the first entry point boots: another copy of its scene must not start it anew.
  if (GetWorld().FindAll<EntryPoint>().size() > 1) {
    GetWorld().GetLog().Warning(kTag, "the game has booted already; this entry point does nothing");
    return;
  }
  if (!usePreparationScene) {
    for (int index : StartUpScenes(sceneService, scenes)) sceneService.LoadScene(index, false);
    GetWorld().System<Daily::DailyRaces>().LoadFirstRace(levelsManager);
    return;
  }
  // Everything captured is a whole-run object: the boot keeps no state on this component.
  sceneService.LoadScene(
      kPreparationSceneName, true, [&signalBus, &preparationGameService, &sceneService, &levelsManager, &scenes] {
        for (int index : StartUpScenes(sceneService, scenes))
          preparationGameService.Add(std::make_shared<SceneLoadPreparation>(sceneService, index));
        preparationGameService.Add(std::make_shared<PreparationAction>(Once(
            [&levelsManager] { levelsManager.GetWorld().System<Daily::DailyRaces>().LoadFirstRace(levelsManager); })));
        preparationGameService.Add(std::make_shared<PreparationAction>(Once([&sceneService, &signalBus] {
          sceneService.UnloadScene(kPreparationSceneName, true,
                                   [&signalBus] { signalBus.Fire(Signals::GameInitializedSignal()); });
        })));
        preparationGameService.Run();
      });
}

}  // namespace TessarinFramework::Game
