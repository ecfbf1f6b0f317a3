/*
 * Builds the race level the car tests share and hands its main objects to the fixture. Load
 * installs the game, overrides settings in the project container, builds the scene from the
 * level's JSON and runs one frame before looking the objects up. Settings come before the scene,
 * so the cars are built and initialised with the values a test chose.
 */
#include "car_test_level.h"

#include <nlohmann/json.hpp>

#include "game/boot/game_boot.h"
#include "game/content/levels_settings.h"
#include "game/content/shipped_models.h"
#include "game/scenes/level_builder.h"

namespace TessarinFramework::Game::Testing {

// Tests rely on these numbers: PlaceInTurn, for one, puts the car at 64, just past the turn's
// start at 62.
nlohmann::json CarTestLevelJson() {
  return nlohmann::json::parse(R"({
    "track": { "anchors": [[0, 0], [0, 60], [10, 80], [40, 90], [80, 90], [110, 80], [120, 60],
                           [120, 0], [110, -20], [80, -30], [40, -30], [10, -20]], "width": 10 },
    "startLine": { "distance": 5 },
    "turns": [ { "from": 62, "to": 100, "driftAngle": 20 } ],
    "cars": [
      { "name": "PlayerCar", "driver": "Player", "carId": 0, "lane": 0, "useRageMode": true,
        "driftFX": [{ "offset": [0, 0, -1] }], "rageFX": [{ "offset": [0, 1, 0] }] },
      { "name": "EnemyCar1", "driver": "Computer", "carId": 1, "aiId": 1, "lane": -3 },
      { "name": "EnemyCar2", "driver": "Computer", "carId": 2, "aiId": 2, "lane": 3 }
    ]
  })");
}

void CarTestLevel::Load(const std::function<void()>& prepare, const std::function<void(nlohmann::json&)>& editLevel) {
  InstallGame(world_.GetWorld(), {.contentDir = RACER_CONTENT_DIR});
  world_->EnsureProjectLive();
  Engine::Di::Container& project = world_->ProjectContainer();
  generic_ = &project.Resolve<Settings::Game::GenericSettings>();
  cars_ = &project.Resolve<Settings::Game::CarsSettings>();
  generic_->startRaceDelay = 1000.f;
  generic_->resetCarTime = 2.f;
  // Three laps, whatever the shipped levels list gives the first level number.
  project.Resolve<Settings::Game::LevelsSettings>().levels.assign(1, Settings::Game::LevelData{3});
  // Runs after the defaults above, so a test can override them too.
  if (prepare) prepare();
  nlohmann::json json = CarTestLevelJson();
  if (editLevel) editLevel(json);
  const Scenes::LevelFile level = Scenes::LevelFile::FromJson(json, "CarTestLevel.json");
  // The builder holds its own copy of the level, so it does not depend on this function's local
  // variable.
  world_.AddScene("Level9Scene",
                  [level](Engine::Scene& scene) { Scenes::BuildLevelScene(scene, level, ShippedModels()); });
  // A failure here leaves Load early, with player_ and the other scene pointers still null.
  ASSERT_NE(world_.LoadScene("Level9Scene"), nullptr);
  world_.Step();  // first updates: the cars initialise
  player_ = world_->FindFirstActive<PlayerControl>();
  enemy_ = world_->FindObjectByName("EnemyCar1")->GetComponent<AIControl>();
  turn_ = world_->FindFirstActive<Track::Turn>();
  startLine_ = world_->FindObjectByName("StartLine")->GetComponent<Engine::Collider>();
  bus_ = &project.Resolve<Engine::Di::SignalBus>();
  ASSERT_NE(player_, nullptr);
  ASSERT_NE(enemy_, nullptr);
}

}  // namespace TessarinFramework::Game::Testing
