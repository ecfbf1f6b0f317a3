#pragma once
// A small race level for the car tests: the real content's settings and whole-run services,
// a rounded-square track with one right-hand turn, the player's car and two computer cars.
// The race service's countdown is made too long to end, so a test starts the race itself.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"
#include "engine/di/signal_bus.h"
#include "engine/physics/collider.h"
#include "game/cars/ai_control.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/content/cars_settings.h"
#include "game/content/generic_settings.h"
#include "game/services/race_service.h"
#include "game/signals/race_start_signal.h"
#include "game/track/turn.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Testing {

// The level's file, as a test may edit it before Load builds the scene.
nlohmann::json CarTestLevelJson();

class CarTestLevel : public testing::Test {
 protected:
  explicit CarTestLevel(float frameTime = 1.f / 60.f) : world_(frameTime) {}

  // Installs the game; `prepare` may change settings or remote values before the level loads.
  void Load(const std::function<void()>& prepare = {}, const std::function<void(nlohmann::json&)>& editLevel = {});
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
