#pragma once
// BootTestWorld: a TestWorld with the game's whole-run objects and a build list of
// code-built scenes, for tests of the boot, the level manager and the game service.
//
// EntryPointScene, PreparationScene and UIScene use the game's own builders; every other
// name builds an empty scene holding one object named after the scene, and counts its
// builds in Builds(name).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/di/signal_bus.h"
#include "framework/modules/preparation_game/preparation_game_service.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/boot/entry_point_scene.h"
#include "game/boot/game_boot.h"
#include "game/managers/levels_manager.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/scene_names.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Testing {

// Default settings with the given exclusions and order list (and at least one level entry).
inline GameSettingsFiles MakeSettings(std::vector<std::string> excluded = {"PreparationScene"},
                                      std::vector<std::string> orderNames = {}) {
  GameSettingsFiles files;
  files.sceneManagement.excludeSceneNames = std::move(excluded);
  files.game.levelsSettings.levels.resize(1);
  for (auto& name : orderNames) {
    Settings::Game::GenericSettings::TODO_ScenesData entry;
    entry.NameScene = name;
    files.game.genericSettings.TODO_OrderScenes.push_back(entry);
  }
  return files;
}

class BootTestWorld : public Engine::Testing::TestWorld {
 public:
  explicit BootTestWorld(std::vector<std::string> buildList, GameSettingsFiles settings = MakeSettings()) {
    for (const std::string& name : buildList) RegisterScene(name);
    SetBuildList(buildList);
    InstallWholeRun(GetWorld(), std::move(settings));
  }

  // Builds the whole-run container (what the first scene load or frame would do).
  void MakeProjectLive() { GetWorld().EnsureProjectLive(); }
  // Starts the game from build index 0, as the racer does.
  void Boot() { StartGame(GetWorld()); }

  Engine::Di::Container& Project() { return GetWorld().ProjectContainer(); }
  Engine::Di::SignalBus& Bus() { return Project().Resolve<Engine::Di::SignalBus>(); }
  Managers::LevelsManager& Levels() { return Project().Resolve<Managers::LevelsManager>(); }
  Modules::SceneManagement::SceneService& SceneService() {
    return Project().Resolve<Modules::SceneManagement::SceneService>();
  }

  // Names of the loaded scenes, in load order.
  std::vector<std::string> Loaded() {
    std::vector<std::string> names;
    for (Engine::Scene* scene : Scenes().LoadedScenes()) names.push_back(scene->Name());
    return names;
  }
  bool IsLoaded(const std::string& name) { return Scenes().GetSceneByName(name) != nullptr; }
  // How often a test scene has been built.
  int Builds(const std::string& name) { return (*builds_)[name]; }
  std::string ActiveScene() {
    Engine::Scene* active = Scenes().GetActiveScene();
    return active ? active->Name() : "";
  }

 private:
  void RegisterScene(const std::string& name) {
    if (name == Scenes::kEntryPointScene) {
      Scenes().RegisterBuilder(name, BuildEntryPointScene);
    } else if (name == Scenes::kPreparationScene) {
      Scenes().RegisterBuilder(name, Scenes::BuildPreparationScene);
    } else if (name == Scenes::kUIScene) {
      Scenes().RegisterBuilder(name, Scenes::BuildUIScene);
    } else {
      auto builds = builds_;
      Scenes().RegisterBuilder(name, [builds, name](Engine::Scene& scene) {
        ++(*builds)[name];
        scene.CreateObject(name);
      });
    }
  }

  std::shared_ptr<std::map<std::string, int>> builds_ = std::make_shared<std::map<std::string, int>>();
};

}  // namespace TessarinFramework::Game::Testing
