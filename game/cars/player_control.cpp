/*
 * Turns a held pointer into speed for the car and fires signals on top of the shared car logic.
 * Init settles which record is used before the base class initialises, and OnFrame then passes
 * that record's top speed to the speed control. The overridden events run the base step first and
 * fire their signal after it. carData_ can point into ownCarData_, so the two are changed
 * together.
 */
#include "game/cars/player_control.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/di/signal_bus.h"
#include "engine/physics/collider.h"
#include "game/cars/speed_control.h"
#include "game/services/ab_test_service.h"
#include "game/signals/car_fail_signal.h"
#include "game/signals/car_reset_signal.h"
#include "game/signals/circle_complete_signal.h"
#include "game/tag_consts.h"

namespace TessarinFramework::Game {

void PlayerControl::Constructor(Services::ABTestService& abTestService) { abTestService_ = &abTestService; }

void PlayerControl::Init() {
  std::optional<Settings::Game::CarData> remote;
  if (abTestService_) remote = abTestService_->CarData();
  usesRemote_ = remote.has_value();
  if (remote) {
    ownCarData_ = std::move(remote);
    carData_ = &*ownCarData_;
  } else {
    ownCarData_.reset();
    carData_ = FindOwnCarData();
  }
  BaseCarControl::Init();
}

void PlayerControl::UseCarData(const Settings::Game::CarData& record) {
  ownCarData_ = record;
  carData_ = &*ownCarData_;
  // The speed control keeps its own copies of these three rates, so a new record reaches it only
  // through this call. The top speed is read from carData_ each frame.
  if (speedControl) speedControl->Init(carData_->StartSpeed(), carData_->Speed(), carData_->BrakeSpeed());
}

void PlayerControl::OnBeforeFirstUpdate() {
  Init();
  BaseCarControl::OnBeforeFirstUpdate();
}

void PlayerControl::OnFrame() {
  BaseCarControl::OnFrame();
  if (!IsActive() || !carData_ || !speedControl || !IsEnabled()) return;
  if (GetWorld().GetInput().PointerHeld()) {
    speedControl->Raise(carData_->MaxSpeed());
  } else {
    speedControl->Below();
  }
}

void PlayerControl::OnTriggerEntered(Engine::Collider& other) {
  // Taken before the base handler, which may advance the lap number; a start line crossing that
  // leaves it unchanged fires nothing.
  const int32_t before = CurrentCircleNumber();
  BaseCarControl::OnTriggerEntered(other);
  if (!other.GetGameObject().CompareTag(TagConsts::START_LINE) || CurrentCircleNumber() == before) return;
  signalBus_->Fire(Signals::CircleCompleteSignal(true, CurrentCircleNumber()));
}

void PlayerControl::Fail() {
  BaseCarControl::Fail();
  signalBus_->Fire(Signals::CarFailSignal{});
}

Engine::Routine PlayerControl::CarReseting() {
  co_await BaseCarControl::CarReseting();
  signalBus_->Fire(Signals::CarResetSignal{});
}

}  // namespace TessarinFramework::Game
