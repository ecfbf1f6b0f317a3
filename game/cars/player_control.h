#pragma once
// PlayerControl: the player's car. Its speed follows one input, whether the primary pointer
// (the finger) is held: holding accelerates up to the record's maxSpeed, lifting brakes.
// It announces its laps (CircleCompleteSignal, IsPlayer true), its failures (CarFailSignal)
// and its returns to the track (CarResetSignal).
//
// Its record is the remote experiment's CarData when that yields one, else the record of its
// carId in the car settings; a remote record is owned by the car.
#include <optional>

#include "game/cars/base_car_control.h"
#include "game/content/cars_settings.h"

namespace TessarinFramework::Game::Services {
class ABTestService;
}

namespace TessarinFramework::Game {

class PlayerControl : public BaseCarControl {
 public:
  using InjectBase = BaseCarControl;

  // Injected after the base: the source of the remote car record.
  void Constructor(Services::ABTestService& abTestService);

  // Chooses the record (remote first), then the base Init.
  void Init() override;
  // The base failure, then CarFailSignal.
  void Fail() override;
  // The base reset routine, then CarResetSignal.
  Engine::Routine CarReseting() override;

  // Replaces the car's record by a copy the car keeps (the debug console tunes the player's
  // car this way); the speed control takes the new rates at once.
  void UseCarData(const Settings::Game::CarData& record);
  // True when the record in use came from the remote experiment.
  bool UsesRemoteCarData() const { return usesRemote_; }

 protected:
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;
  void OnTriggerEntered(Engine::Collider& other) override;

 private:
  Services::ABTestService* abTestService_ = nullptr;
  std::optional<Settings::Game::CarData> ownCarData_;
  bool usesRemote_ = false;
};

}  // namespace TessarinFramework::Game
