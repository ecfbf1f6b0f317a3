#include "game/scenes/game_scenes.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/context.h"
#include "framework/modules/preparation_game_example/preparation_example.h"
#include "framework/modules/preparation_game_example/show_completed_and_failed_view.h"
#include "game/boot/entry_point_scene.h"
#include "game/content/build_list_file.h"
#include "game/content/content_error.h"
#include "game/content/level_check.h"
#include "game/content/model_library.h"
#include "game/content/rewards_file.h"
#include "game/garage/garage_cars.h"
#include "game/scenes/demo_scenes.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/preparation_screen.h"
#include "game/scenes/presentation_scenes.h"
#include "game/scenes/scene_names.h"
#include "game/scenes/screens_scene.h"
#include "game/services/ads_service.h"
#include "game/services/game_service.h"

namespace TessarinFramework::Game::Scenes {

namespace {
// A checked level's cars as a presentation shows them, the player's first.
std::vector<PresentedCar> PresentedCars(const LevelFile& level, const ModelLibrary& models) {
  std::vector<PresentedCar> cars;
  for (const LevelCar& car : level.cars) {
    const PresentedCar shown{models.FindCar(car.model), car.color};
    if (car.driver == LevelDriver::Player)
      cars.insert(cars.begin(), shown);
    else
      cars.push_back(shown);
  }
  return cars;
}

Engine::GameObject& AddContextObject(Engine::Scene& scene) {
  Engine::GameObject& object = scene.CreateObject("SceneContext");
  object.AddComponent<Engine::Di::Context>();
  return object;
}
}  // namespace

void BuildPreparationScene(Engine::Scene& scene) {
  AddContextObject(scene);
  BuildPreparationScreen(scene, /*decimalsCount=*/0);
}

void BuildUIScene(Engine::Scene& scene) { BuildUISceneWith(scene, RewardsFile::BuiltIn()); }

void BuildUISceneWith(Engine::Scene& scene, const RewardsFile& rewards) {
  Engine::GameObject& context = AddContextObject(scene);
  // The screens first: their continue handlers must run before GameService moves the level on.
  BuildScreens(scene, *context.GetComponent<Engine::Di::Context>(), rewards);
  // Before GameService too, so the ad flag of the level just finished decides.
  scene.CreateObject("AdsService").AddComponent<Services::AdsService>();
  scene.CreateObject("GameService").AddComponent<Services::GameService>();
}

void BuildPreparationExampleScene(Engine::Scene& scene) {
  using namespace Modules::PreparationGame::Example;
  AddContextObject(scene);
  // Two decimals, so the sixths of the six steps read 16.67, 33.33 and so on.
  BuildPreparationScreen(scene, /*decimalsCount=*/2);
  Engine::GameObject& result = scene.CreateObject("Result");
  Engine::GameObject& completed = scene.CreateObject("Completed", &result);
  Engine::GameObject& failed = scene.CreateObject("Failed", &result);
  auto& view = result.AddComponent<ShowCompletedAndFailedView>();
  view.completedParent = &completed;
  view.failedParent = &failed;
  scene.CreateObject("PreparationExample").AddComponent<PreparationExample>();
}

void RegisterGameScenes(Engine::World& world, const std::filesystem::path& contentDir,
                        const Settings::GameSettingsAsset* gameSettings) {
  const BuildListFile buildList = BuildListFile::LoadFromFile(contentDir / "build_list.json");
  auto rewards = std::make_shared<RewardsFile>(RewardsFile::LoadFromFile(contentDir / "rewards.json"));
  auto models = std::make_shared<const ModelLibrary>(ModelLibrary::LoadFromFolder(contentDir / "models"));
  auto garage = std::make_shared<const std::vector<Garage::GarageCar>>(Garage::GarageCars(*rewards));
  // The first-car and first-track screens present the cars of the first race of the build list
  // (known once the level files are read, below), the player's first.
  auto presented = std::make_shared<std::vector<PresentedCar>>();
  const std::map<std::string, Engine::SceneBuilder> codeScenes{
      {kEntryPointScene, BuildEntryPointScene},
      {kPreparationScene, BuildPreparationScene},
      {kUIScene, [rewards](Engine::Scene& scene) { BuildUISceneWith(scene, *rewards); }},
      {kPreparationExampleScene, BuildPreparationExampleScene},
      {kFirstCarScene, [models, presented](Engine::Scene& scene) { BuildFirstCarScene(scene, presented->front()); }},
      {kFirstTrackScene,
       [models, presented](Engine::Scene& scene) {
         std::vector<const Engine::Model*> trees;
         for (const char* kind : {"tree_round", "tree_pine", "tree_birch"})
           if (const Engine::Model* tree = models->FindProp(kind)) trees.push_back(tree);
         BuildFirstTrackScene(scene, *presented, trees);
       }},
      {kCreatorCharacterScene,
       [models, presented](Engine::Scene& scene) {
         // The "Red Rocket" of the showcase: the sports car in red (the player's car where
         // the content has no sports car).
         const Engine::Model* sports = models->FindCar("sports");
         BuildCreatorCharacterScene(scene, {sports ? sports : presented->front().model, {0.92f, 0.16f, 0.12f, 1.f}});
       }},
      {kDemoVibrationsScene, BuildDemoVibrationsScene},
      {kDemoMetaScene, BuildDemoMetaScene},
  };
  // Every data file is read now, so a broken level stops the start instead of a race.
  auto levels = std::make_shared<std::map<std::string, LevelFile>>();
  for (size_t i = 0; i < buildList.scenes.size(); ++i) {
    const std::string& path = buildList.scenes[i];
    if (IsSceneDataPath(path)) {
      LevelCheckSettings ids;
      if (gameSettings) ids = {&gameSettings->carsSettings, &gameSettings->aiSettings};
      ids.models = models.get();
      LevelFile level = LoadLevel(contentDir / path, ids);
      if (levels->empty()) *presented = PresentedCars(level, *models);
      (*levels)[path] = std::move(level);
      continue;
    }
    const std::string name = Engine::SceneManager::NameFromPath(path);
    if (!codeScenes.count(name))
      throw Settings::ContentError((contentDir / "build_list.json").string() + ": scenes[" + std::to_string(i) +
                                   "]: no code builder makes scene \"" + name +
                                   "\"; give it a .json data file or register a builder");
  }
  // After the levels, so a level naming a missing model is told as before.
  if (const auto problems = rewards->CheckCars(*models, (contentDir / "rewards.json").string()); !problems.empty())
    throw Settings::ContentError(problems.front());
  if (presented->empty()) {
    const LevelCar car;
    const Engine::Model* model = models->FindCar(car.model);
    if (!model)
      throw Settings::ContentError((contentDir / "models" / "cars").string() + ": no car model \"" + car.model +
                                   "\" for the first-car screen");
    presented->push_back({model, car.color});
  }
  Engine::SceneManager& scenes = world.Scenes();
  scenes.SetBuildList(buildList.scenes);
  for (const auto& [name, builder] : codeScenes) scenes.RegisterBuilder(name, builder);
  scenes.SetFileBuilder([levels, models, garage](const std::string& path, Engine::Scene& scene) {
    const auto it = levels->find(path);
    if (it == levels->end()) return false;
    // The player drives the car picked in the garage; the rest of the level is as written.
    LevelFile level = it->second;
    Engine::World& world = scene.GetWorld();
    Garage::ApplyPick(level, *garage, Garage::StoredPick(world.Storage(), *garage, world.GetLog()));
    BuildLevelScene(scene, level, *models);
    return true;
  });
}

}  // namespace TessarinFramework::Game::Scenes
