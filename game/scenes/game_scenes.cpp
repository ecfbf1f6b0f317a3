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
#include "game/daily/daily_race.h"
#include "game/garage/garage_cars.h"
#include "game/scenes/demo_scenes.h"
#include "game/scenes/level_builder.h"
#include "game/scenes/level_scatter.h"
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

// The object is returned so that BuildUISceneWith can fetch the Context from it and pass it to the
// screens.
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
  // Made first because BuildScreens needs the Context.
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
  // The view reaches its two result objects through the pointers set below, not by name, so
  // renaming the objects does not break it. They are set before PreparationExample is added.
  Engine::GameObject& result = scene.CreateObject("Result");
  Engine::GameObject& completed = scene.CreateObject("Completed", &result);
  Engine::GameObject& failed = scene.CreateObject("Failed", &result);
  auto& view = result.AddComponent<ShowCompletedAndFailedView>();
  view.completedParent = &completed;
  view.failedParent = &failed;
  scene.CreateObject("PreparationExample").AddComponent<PreparationExample>();
}

// What the reader shares with the builders it registers, which outlive it.
struct GameSceneReader::Shared {
  std::shared_ptr<RewardsFile> rewards;
  std::shared_ptr<const ModelLibrary> models;
  std::shared_ptr<const std::vector<Garage::GarageCar>> garage;  // the cars the player may pick
  // The first-car and first-track screens present the cars of the first race of the build
  // list (known once the level files are read), the player's first.
  std::shared_ptr<std::vector<PresentedCar>> presented = std::make_shared<std::vector<PresentedCar>>();
  std::shared_ptr<std::map<std::string, LevelFile>> levels = std::make_shared<std::map<std::string, LevelFile>>();
};

std::map<std::string, Engine::SceneBuilder> GameSceneReader::CodeScenes() const {
  auto rewards = shared_->rewards;
  auto models = shared_->models;
  auto presented = shared_->presented;
  auto garage = shared_->garage;
  return {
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
      {Daily::kDailyRaceScene,
       [models, garage](Engine::Scene& scene) { Daily::BuildDailyRaceScene(scene, *models, *garage); }},
      {kDemoMetaScene, BuildDemoMetaScene},
  };
}

GameSceneReader::GameSceneReader(std::filesystem::path contentDir, const Settings::GameSettingsAsset* gameSettings)
    : contentDir_(std::move(contentDir)),
      gameSettings_(gameSettings),
      buildList_(std::make_unique<BuildListFile>(BuildListFile::LoadFromFile(contentDir_ / "build_list.json"))),
      shared_(std::make_unique<Shared>()) {
  shared_->rewards = std::make_shared<RewardsFile>(RewardsFile::LoadFromFile(contentDir_ / "rewards.json"));
  shared_->garage = std::make_shared<const std::vector<Garage::GarageCar>>(Garage::GarageCars(*shared_->rewards));
  modelLoader_ = std::make_unique<ModelLibrary::Loader>(contentDir_ / "models");
}

GameSceneReader::~GameSceneReader() = default;

bool GameSceneReader::ReadNext() {
  // The models first, a file at a time: the level checks and the builders need them.
  if (modelLoader_) {
    if (modelLoader_->ReadNext()) return true;
    shared_->models = std::make_shared<const ModelLibrary>(modelLoader_->Take());
    modelLoader_.reset();
    // A theme without its models would lose its scenery without a word.
    if (const auto missing = MissingSceneryModels(*shared_->models, contentDir_ / "models" / "props"); !missing.empty())
      throw Settings::ContentError(missing.front());
    codeScenes_ = CodeScenes();
    return true;
  }
  const std::vector<std::string>& paths = buildList_->scenes;
  // Every data file is read before the game starts, so a broken level stops the start
  // instead of a race.
  for (; next_ < paths.size(); ++next_) {
    const std::string& path = paths[next_];
    if (IsSceneDataPath(path)) {
      LevelCheckSettings ids;
      if (gameSettings_) ids = {&gameSettings_->carsSettings, &gameSettings_->aiSettings};
      ids.models = shared_->models.get();
      LevelFile level = LoadLevel(contentDir_ / path, ids);
      if (shared_->levels->empty()) *shared_->presented = PresentedCars(level, *shared_->models);
      (*shared_->levels)[path] = std::move(level);
      ++next_;
      return next_ < paths.size();
    }
    const std::string name = Engine::SceneManager::NameFromPath(path);
    if (!codeScenes_.count(name))
      throw Settings::ContentError((contentDir_ / "build_list.json").string() + ": scenes[" + std::to_string(next_) +
                                   "]: no code builder makes scene \"" + name +
                                   "\"; give it a .json data file or register a builder");
  }
  return false;
}

void GameSceneReader::RegisterInto(Engine::World& world) {
  while (ReadNext()) {
  }
  const ModelLibrary& models = *shared_->models;
  // After the levels, so a level naming a missing model is told as before.
  if (const auto problems = shared_->rewards->CheckCars(models, (contentDir_ / "rewards.json").string());
      !problems.empty())
    throw Settings::ContentError(problems.front());
  if (shared_->presented->empty()) {
    const LevelCar car;
    const Engine::Model* model = models.FindCar(car.model);
    if (!model)
      throw Settings::ContentError((contentDir_ / "models" / "cars").string() + ": no car model \"" + car.model +
                                   "\" for the first-car screen");
    shared_->presented->push_back({model, car.color});
  }
  Engine::SceneManager& scenes = world.Scenes();
  scenes.SetBuildList(buildList_->scenes);
  for (const auto& [name, builder] : codeScenes_) scenes.RegisterBuilder(name, builder);
  scenes.SetFileBuilder([levels = shared_->levels, models = shared_->models, garage = shared_->garage](
                            const std::string& path, Engine::Scene& scene) {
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

void RegisterGameScenes(Engine::World& world, const std::filesystem::path& contentDir,
                        const Settings::GameSettingsAsset* gameSettings) {
  GameSceneReader(contentDir, gameSettings).RegisterInto(world);
}

}  // namespace TessarinFramework::Game::Scenes
