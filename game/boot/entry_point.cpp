#include "game/boot/entry_point.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/signal_bus.h"
#include "framework/modules/preparation_game/preparation_action.h"
#include "framework/modules/preparation_game/preparation_game_service.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/boot/scene_load_preparation.h"
#include "game/managers/levels_manager.h"
#include "game/signals/game_initialized_signal.h"
#include "game/signals/game_signals.h"

namespace TessarinFramework::Game {

namespace {
using Modules::PreparationGame::PreparationAction;
using Modules::PreparationGame::PreparationGameService;
using Modules::SceneManagement::SceneService;

// Build indexes of the scenes start-up loads: neither level scenes nor excluded.
std::vector<int> StartUpScenes(const SceneService& sceneService, Engine::SceneManager& scenes) {
  const std::vector<int> levels = sceneService.GetLevelsIndexes();
  const std::vector<int> excluded = sceneService.GetSceneIndexExclude();
  auto contains = [](const std::vector<int>& list, int index) {
    return std::find(list.begin(), list.end(), index) != list.end();
  };
  std::vector<int> indexes;
  for (int i = 0; i < scenes.SceneCountInBuildList(); ++i)
    if (!contains(levels, i) && !contains(excluded, i)) indexes.push_back(i);
  return indexes;
}
}  // namespace

void EntryPoint::Constructor(Engine::Di::SignalBus& signalBus, PreparationGameService& preparationGameService,
                             SceneService& sceneService, Managers::LevelsManager& levelsManager) {
  Engine::SceneManager& scenes = GetWorld().Scenes();
  if (!usePreparationScene) {
    for (int index : StartUpScenes(sceneService, scenes)) sceneService.LoadScene(index, false);
    levelsManager.LoadLevel(levelsManager.LevelNumber());
    return;
  }
  // Everything captured is a whole-run object: the boot keeps no state on this component.
  sceneService.LoadScene(
      kPreparationSceneName, true, [&signalBus, &preparationGameService, &sceneService, &levelsManager, &scenes] {
        for (int index : StartUpScenes(sceneService, scenes))
          preparationGameService.Add(std::make_shared<SceneLoadPreparation>(sceneService, index));
        preparationGameService.Add(std::make_shared<PreparationAction>(
            [&levelsManager] { levelsManager.LoadLevel(levelsManager.LevelNumber()); }));
        preparationGameService.Add(std::make_shared<PreparationAction>([&sceneService, &signalBus] {
          sceneService.UnloadScene(kPreparationSceneName, true,
                                   [&signalBus] { signalBus.Fire(Signals::GameInitializedSignal()); });
        }));
        preparationGameService.Run();
      });
}

}  // namespace TessarinFramework::Game
