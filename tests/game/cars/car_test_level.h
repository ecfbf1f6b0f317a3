#pragma once
// A small race level for the car tests: the real content's settings and whole-run services,
// a rounded-square track with one right-hand turn, the player's car and two computer cars.
// The race service's countdown is made too long to end, so a test starts the race itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/di/signal_bus.h"
#include "engine/physics/collider.h"
#include "game/boot/game_boot.h"
#include "game/cars/ai_control.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/scenes/level_builder.h"
#include "game/services/race_service.h"
#include "game/signals/race_start_signal.h"
#include "game/track/turn.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Testing {

inline nlohmann::json CarTestLevelJson() {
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

class CarTestLevel : public testing::Test {
 protected:
  explicit CarTestLevel(float frameTime = 1.f / 60.f) : world_(frameTime) {}

  // Installs the game; `prepare` may change settings or remote values before the level loads.
  void Load(const std::function<void()>& prepare = {}, const std::function<void(nlohmann::json&)>& editLevel = {}) {
    InstallGame(world_.GetWorld(), {.contentDir = RACER_CONTENT_DIR});
    world_->EnsureProjectLive();
    Engine::Di::Container& project = world_->ProjectContainer();
    generic_ = &project.Resolve<Settings::Game::GenericSettings>();
    cars_ = &project.Resolve<Settings::Game::CarsSettings>();
    generic_->startRaceDelay = 1000.f;
    generic_->resetCarTime = 2.f;
    if (prepare) prepare();
    nlohmann::json json = CarTestLevelJson();
    if (editLevel) editLevel(json);
    const Scenes::LevelFile level = Scenes::LevelFile::FromJson(json, "CarTestLevel.json");
    world_.AddScene("Level9Scene", [level](Engine::Scene& scene) { Scenes::BuildLevelScene(scene, level); });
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
  void StartRace() { bus_->Fire(Signals::RaceStartSignal{}); }
  // A start-line crossing of a car, as the physics world reports it.
  void CrossStartLine(BaseCarControl& car) {
    for (const auto& component : car.GetGameObject().Components())
      Engine::ComponentMoments::TriggerEntered(*component, *startLine_);
  }
  // The authored record of an id (the one the cars of that id use).
  Settings::Game::CarData& Record(int32_t id) {
    for (auto& record : cars_->cars)
      if (record.id == id) return record;
    ADD_FAILURE() << "no record " << id;
    return cars_->cars.front();
  }

  Engine::Testing::TestWorld world_;
  Settings::Game::GenericSettings* generic_ = nullptr;
  Settings::Game::CarsSettings* cars_ = nullptr;
  Engine::Di::SignalBus* bus_ = nullptr;
  PlayerControl* player_ = nullptr;
  AIControl* enemy_ = nullptr;
  Track::Turn* turn_ = nullptr;
  Engine::Collider* startLine_ = nullptr;
};

}  // namespace TessarinFramework::Game::Testing
