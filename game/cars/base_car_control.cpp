/*
 * Runs the part of a car's race that does not depend on who drives it: waiting for the start,
 * drifting and tilting the model, counting laps, rage mode, and failing and recovering. The race
 * start signal activates the car; from then on OnFrame poses the model and tests the speed against
 * the turn. A failure disables this component and the speed and drift controls, hands the car to
 * physics, and leaves a routine to undo all that after a delay. A derived class must set carData_
 * before Init, since the speed control is set up from it.
 */
#include "game/cars/base_car_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/di/signal_bus.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "game/cars/drift_control.h"
#include "game/cars/physics_control.h"
#include "game/cars/speed_control.h"
#include "game/content/cars_settings.h"
#include "game/content/generic_settings.h"
#include "game/content/levels_settings.h"
#include "game/managers/levels_manager.h"
#include "game/services/race_service.h"
#include "game/signals/race_start_signal.h"
#include "game/tag_consts.h"

namespace TessarinFramework::Game {

namespace {

constexpr const char* kCarsTag = "Cars";

// Angles read from a rotation, brought into [0, 360).
float Wrap360(float degrees) {
  // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 in the next step.
  float a = std::fmod(degrees, 360.f);
  if (a < 0.f) a += 360.f;
  // A tiny negative angle plus 360 rounds to exactly 360 in float, which would fall outside the
  // range.
  return a >= 360.f ? 0.f : a;
}

void SetPlaying(const std::vector<Engine::ParticleSystem*>& systems, bool playing) {
  for (Engine::ParticleSystem* system : systems) {
    if (!system) continue;
    if (!playing) {
      system->Stop();
    } else if (!system->IsPlaying()) {
      // Callers repeat their request every frame, so a system that is already playing is left to
      // run on.
      system->Play();
    }
  }
}

}  // namespace

// Turns the shorter way round. From 350 to 10 the difference -340 becomes 20, so t = 0.5 gives
// 360: the result is not wrapped. Clamping t keeps a large step from going past b.
float LerpAngle(float a, float b, float t) {
  float d = std::fmod(b - a, 360.f);
  if (d < 0.f) d += 360.f;
  if (d > 180.f) d -= 360.f;
  return a + d * std::clamp(t, 0.f, 1.f);
}

void BaseCarControl::Constructor(Engine::Di::SignalBus& signalBus, Settings::Game::GenericSettings& genericSettings,
                                 Managers::LevelsManager& levelsManager, Settings::Game::LevelsSettings& levelsSettings,
                                 Settings::Game::CarsSettings& carsSettings, Services::RaceService& raceService) {
  signalBus_ = &signalBus;
  genericSettings_ = &genericSettings;
  levelsManager_ = &levelsManager;
  levelsSettings_ = &levelsSettings;
  carsSettings_ = &carsSettings;
  raceService_ = &raceService;
}

float BaseCarControl::LapLength() const { return raceService_ ? raceService_->RaceLength() : 0.f; }

// Returns the cached angles as long as the model's rotation is the one last seen. A rotation set
// elsewhere, as CarReseting does, differs from it and is read afresh. Needs a model.
glm::vec3 BaseCarControl::ReadModelAngles() {
  const glm::quat& now = model->GetTransform().LocalRotation();
  if (!hasModelAngles_ || now != modelRotation_) {
    const glm::vec3 e = model->GetTransform().LocalEulerAngles();
    modelAngles_ = {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
    modelRotation_ = now;
    hasModelAngles_ = true;
  }
  return modelAngles_;
}

void BaseCarControl::WriteModelAngles(const glm::vec3& angles) {
  const glm::vec3 wrapped{Wrap360(angles.x), Wrap360(angles.y), Wrap360(angles.z)};
  // Compares with the cache, not with the model, so ReadModelAngles has to come first in the frame
  // to notice a rotation set elsewhere.
  if (hasModelAngles_ && wrapped == modelAngles_) return;
  model->GetTransform().SetLocalEulerAngles(angles);
  // Read back from the transform, so that the exact comparison in ReadModelAngles holds next time.
  modelRotation_ = model->GetTransform().LocalRotation();
  // The angles as written (a fresh read of the rotation gives them back up to rounding).
  modelAngles_ = wrapped;
  hasModelAngles_ = true;
}

float BaseCarControl::RaceProgress() const {
  const float lap = LapLength();
  const float whole = lap * static_cast<float>(Circles());
  // A race without a lap length (no main path) has no progress rather than a division by 0.
  if (!(whole > 0.f) || !speedControl) return 0.f;
  // With a lap of 200 and 3 circles, 300 units driven give 0.5.
  return speedControl->MoveProgress() / whole;
}

float BaseCarControl::LapProgress() const {
  const float lap = LapLength();
  if (!(lap > 0.f) || !speedControl) return 0.f;
  // With a lap of 200, 450 units driven leave 50, which gives 0.25.
  return std::fmod(speedControl->MoveProgress(), lap) / lap;
}

float BaseCarControl::Speed() const { return speedControl ? speedControl->Speed() : 0.f; }

int32_t BaseCarControl::Circles() const { return levelData_ ? levelData_->Circles() : 0; }

const Settings::Game::CarData* BaseCarControl::FindOwnCarData() const {
  const Settings::Game::CarData* found = carsSettings_ ? carsSettings_->GetCarData(carId) : nullptr;
  if (!found)
    GetWorld().GetLog().Error(kCarsTag, "'" + GetGameObject().Name() + "': carId " + std::to_string(carId) +
                                            " matches no record in CarsSettings; the car stays at the start");
  return found;
}

void BaseCarControl::Init() {
  isActive_ = false;
  currentCircleNumber_ = 0;
  failsPerLap_ = 0;
  SetIsDriftFX(false);
  SetIsRageFX(false);
  SetIsRageMode(false);
  // SetIsRageMode returns early when rage mode is not used, so the routine is stopped here in
  // either case.
  StopRageRoutine();
  if (carData_ && speedControl) speedControl->Init(carData_->StartSpeed(), carData_->Speed(), carData_->BrakeSpeed());
  if (levelsSettings_ && levelsManager_) levelData_ = &levelsSettings_->GetLevelData(levelsManager_->RaceLevelNumber());
}

void BaseCarControl::OnBeforeFirstUpdate() {
  // The authored pose: the rest value for the tilt, and what the model returns to after a failure.
  if (model) defaultRotation_ = model->GetTransform().LocalEulerAngles();
  SetIsDriftFX(false);
  SetIsRageFX(false);
}

void BaseCarControl::OnEnabled() {
  // The bus must be injected before the component is enabled, or the car does not hear the race
  // start.
  if (!signalBus_) return;
  connection_ =
      Engine::Di::Connect<Signals::RaceStartSignal>(*signalBus_, *this, &BaseCarControl::RaceStartSignalHandler);
}

void BaseCarControl::OnDisabled() { connection_.Disconnect(); }

void BaseCarControl::RaceStartSignalHandler(const Signals::RaceStartSignal&) {
  // A car without a record cannot drive; it keeps waiting at the start.
  if (carData_) isActive_ = true;
}

void BaseCarControl::OnFrame() {
  if (!carData_ || !speedControl || !driftControl) return;
  if (!isActive_) {
    SetIsDriftFX(false);
    SetIsRageFX(false);
    SetIsRageMode(false);
    // A car that is waiting or has finished is braked every frame.
    speedControl->Below();
    return;
  }
  const Settings::Game::CarData& car = *carData_;
  const float dt = GetGameObject().GetWorld().GetTime().DeltaTime();
  const float speed = speedControl->Speed();
  const float driftAngle = driftControl->DriftAngle();

  glm::vec3 euler = model ? ReadModelAngles() : glm::vec3(0.f);
  if (speed >= car.StartSpeedDrift()) {
    const std::optional<float> limit = driftControl->MaxSpeedOnTurn();
    // Drifting shows from above half the turn's limit: with a limit of 40, above 20. The tilt
    // timer then grows towards 1 and otherwise shrinks towards 0; at a tilt speed of 2 either way
    // takes half a second.
    if (limit && speed > 0.5f * *limit) {
      SetIsDriftFX(true);
      if (tiltTimer_ < 1.f) tiltTimer_ += car.TiltSpeedDrift() * dt;
    } else {
      SetIsDriftFX(false);
      if (tiltTimer_ > 0.f) tiltTimer_ -= car.TiltSpeedDrift() * dt;
    }
    euler.y = LerpAngle(euler.y, driftAngle * car.DriftAngleMultiplier(),
                        car.DriftSpeed() * speed * carsSettings_->GlobalDriftSpeed() * dt);
  } else {
    SetIsDriftFX(false);
    if (tiltTimer_ > 0.f) tiltTimer_ -= car.TiltSpeedDrift() * dt;
  }
  if (tiltTimer_ > 0.f && tiltTimer_ < 1.f) {
    // Truncation makes angles between -1 and 1 count as straight: 0.7 gives 0, 35 gives 1.
    const int side = std::clamp(static_cast<int>(std::trunc(driftAngle)), -1, 1);
    if (side == 1) {
      euler.z = LerpAngle(defaultRotation_.z, car.TiltDrift(), tiltTimer_);
    } else if (side == -1) {
      euler.z = LerpAngle(-car.TiltDrift(), defaultRotation_.z, tiltTimer_);
    } else if (euler.z != 0.f) {
      euler.z = LerpAngle(defaultRotation_.z, euler.z, tiltTimer_);
    }
  }
  // Written before the failure test, because Fail takes the departure directions from the model's
  // pose.
  if (model) WriteModelAngles(euler);

  // The speed tested is the one the car last moved with, into the turn it may be in now: this
  // frame's decision comes after the test.
  if (!isRageModeCache_ && !driftControl->IsSuccess(speed)) Fail();
}

void BaseCarControl::OnTriggerEntered(Engine::Collider& other) {
  if (!other.GetGameObject().CompareTag(TagConsts::START_LINE)) return;
  // A failed car flying through the line has not driven the lap; it crosses again once it is
  // back on its path, so counting the flight as well would count that lap twice.
  if (isFailed_ || !carData_) return;
  const int32_t n = currentCircleNumber_;
  // The first crossing only opens lap 1, so it earns no rage mode. A failure before it still
  // counts against lap 1, as the counter is cleared at the end of a lap.
  if (n >= 1) {
    if (failsPerLap_ == 0) SetIsRageMode(true);
    failsPerLap_ = 0;
  }
  currentCircleNumber_ = n + 1;
  // With 3 circles the fourth crossing ends the race. Rage mode is switched off again because a
  // clean last lap has just switched it on.
  if (currentCircleNumber_ > Circles()) {
    isActive_ = false;
    SetIsRageMode(false);
    if (physicsControl) physicsControl->SetUsePhysics(false);
  }
}

void BaseCarControl::SetIsDriftFX(bool playing) { SetPlaying(driftFX, playing); }

void BaseCarControl::SetIsRageFX(bool playing) {
  if (!useRageMode) return;
  SetPlaying(rageFX, playing);
}

void BaseCarControl::SetIsRageMode(bool rageMode) {
  if (!useRageMode) return;
  isRageModeCache_ = rageMode;
  SetIsRageFX(rageMode);
  // The old timer goes first; left running, it would cut short the rage mode earned by a second
  // clean lap.
  StopRageRoutine();
  if (rageMode) rageModeDurationRoutine_ = StartRoutine(Stoping());
}

void BaseCarControl::StopRageRoutine() {
  if (rageModeDurationRoutine_) StopRoutine(rageModeDurationRoutine_);
  rageModeDurationRoutine_ = {};
}

// Ends rage mode without calling SetIsRageMode, which would stop the very routine that is running.
// The handle is cleared first, so a later StopRageRoutine has nothing to stop.
Engine::Routine BaseCarControl::Stoping() {
  co_await Engine::WaitSeconds(carData_ ? carData_->RageModeDuration() : 0.f);
  rageModeDurationRoutine_ = {};
  isRageModeCache_ = false;
  SetIsRageFX(false);
}

void BaseCarControl::Fail() {
  ++failsPerLap_;
  isFailed_ = true;
  SetEnabled(false);
  if (speedControl) speedControl->SetEnabled(false);
  if (driftControl) driftControl->SetEnabled(false);
  SetIsDriftFX(false);
  SetIsRageFX(false);
  if (physicsControl) {
    // Physics is switched on before the departure velocity is added.
    physicsControl->SetUsePhysics(true);
    DepartureInput in;
    const Engine::Transform& root = GetTransform();
    in.forward = root.Forward();
    in.right = root.Right();
    const Engine::Transform& visual = model ? model->GetTransform() : root;
    in.modelForward = visual.Forward();
    in.modelRight = visual.Right();
    in.modelUp = visual.Up();
    in.driftAngle = driftControl ? driftControl->DriftAngle() : 0.f;
    in.speed = Speed();
    const Departure departure = ComputeDeparture(in, *carData_, *carsSettings_);
    physicsControl->AddVelocity(departure.force, departure.torque);
  }
  // This routine is what enables the component again, so it has to keep running while the
  // component is disabled.
  StartRoutine(CarReseting());
}

Engine::Routine BaseCarControl::CarReseting() {
  co_await Engine::WaitSeconds(genericSettings_ ? genericSettings_->ResetCarTime() : 0.f);
  SetEnabled(true);
  if (speedControl) speedControl->SetEnabled(true);
  if (driftControl) driftControl->SetEnabled(true);
  if (physicsControl) physicsControl->SetUsePhysics(false);
  if (model) model->GetTransform().SetLocalEulerAngles(defaultRotation_);
  if (speedControl) {
    // The speed is zeroed before the car is put back, so it starts again from a standstill.
    speedControl->SetSpeed(0.f);
    speedControl->UpdatePositionAndRotation();
  }
  if (physicsControl) physicsControl->ResetControl();
  // Cleared last, so a start line touched while the car is being put back is not counted as a lap.
  isFailed_ = false;
}

}  // namespace TessarinFramework::Game
