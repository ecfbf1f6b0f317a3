#pragma once
// BaseCarControl: what every car has in common, the player's and the computer-driven ones.
//
//   - initialising the car from its record and the current level, and waiting for the start;
//   - every frame: the pose of the visual model (yaw into the drift, tilt to the side), the
//     drift effects, and the test whether the car fails the turn it is in;
//   - race progress and lap progress, by which the race service ranks the cars;
//   - counting laps at the start line, finishing, and rage mode after a lap without failure;
//   - failing (the car is thrown off the track) and the reset onto the track after a delay.
//
// States: Waiting (after Init, until RaceStartSignal), Racing, Failed (from Fail until the
// reset routine ends; this component, the speed control and the drift control are disabled
// and physics moves the car), Finished (after the crossing past the last lap). Rage mode is
// a sub-state of Racing in which the car cannot fail.
//
// Derived classes choose the car's record in Init (setting it before calling the base Init)
// and drive the speed after the base frame step. Every car controller runs in the frame's drive
// phase, before the speed controls move the cars: the speed a controller sets in a frame is the
// speed its car moves with in that frame.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "engine/routine/routine.h"
#include "game/content/levels_settings.h"

namespace Engine {
class GameObject;
class ParticleSystem;
}  // namespace Engine

// The injected types are only named here: a file that adds a car component (and so injects
// it) includes their headers.
namespace TessarinFramework::Game::Managers {
class LevelsManager;
}
namespace TessarinFramework::Game::Services {
class RaceService;
}
namespace TessarinFramework::Game::Settings::Game {
struct CarData;
struct CarsSettings;
struct GenericSettings;
}  // namespace TessarinFramework::Game::Settings::Game
namespace TessarinFramework::Game::Signals {
class RaceStartSignal;
}

namespace TessarinFramework::Game {

class DriftControl;
class PhysicsControl;
class SpeedControl;

class BaseCarControl : public Engine::Component {
 public:
  static constexpr Engine::FramePhase kFramePhase = Engine::FramePhase::Drive;

  // Authored values and references (set by the level builder; the referenced objects are the
  // car's own root and children, so their lifetime is nested in the car's).
  Engine::GameObject* model = nullptr;           // the visual model, a child of the root
  int32_t carId = 0;                             // id of the car's record in CarsSettings
  SpeedControl* speedControl = nullptr;          // on the root
  DriftControl* driftControl = nullptr;          // on the root
  PhysicsControl* physicsControl = nullptr;      // on the root
  bool useRageMode = false;                      // false: never any rage mode or rage effects
  std::vector<Engine::ParticleSystem*> driftFX;  // play while the car drifts; entries may be null
  std::vector<Engine::ParticleSystem*> rageFX;   // play while rage mode is on; entries may be null

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Settings::Game::GenericSettings& genericSettings,
                   Managers::LevelsManager& levelsManager, Settings::Game::LevelsSettings& levelsSettings,
                   Settings::Game::CarsSettings& carsSettings, Services::RaceService& raceService);

  // MoveProgress / (RaceLength x laps of the level): 0 at the start, 1 after the whole race.
  float RaceProgress() const;
  // Fraction of the current lap: (MoveProgress modulo RaceLength) / RaceLength.
  float LapProgress() const;
  // The speed control's speed.
  float Speed() const;

  // True while the car races: from the race start until it finishes.
  bool IsActive() const { return isActive_; }
  void SetIsActive(bool active) { isActive_ = active; }
  // True while rage mode is on. Setting it (with useRageMode) switches the rage effects and
  // starts, or stops, the routine that ends rage mode after the record's duration.
  bool IsRageMode() const { return isRageModeCache_; }
  void SetIsRageMode(bool rageMode);
  // Plays (true) or stops (false) the drift effects.
  void SetIsDriftFX(bool playing);
  // Plays or stops the rage effects (nothing at all without useRageMode).
  void SetIsRageFX(bool playing);

  // Resets the race state and takes the rates from the record the derived class has chosen.
  virtual void Init();
  // The race has started: the car becomes active.
  void RaceStartSignalHandler(const Signals::RaceStartSignal& signal);
  // Throws the car off the track and starts its reset routine.
  virtual void Fail();
  // Waits ResetCarTime, then puts the car back on its path with speed 0.
  virtual Engine::Routine CarReseting();

  // The record in use (nullptr before Init, or when the car's id matched no record).
  const Settings::Game::CarData* GetCarData() const { return carData_; }
  // Start-line crossings so far (1 during the first lap).
  int32_t CurrentCircleNumber() const { return currentCircleNumber_; }
  // Failures since the last start-line crossing.
  int32_t FailsPerLap() const { return failsPerLap_; }
  // Progress of the model's tilt (tilt applies strictly between 0 and 1).
  float TiltTimer() const { return tiltTimer_; }
  // The model's local rotation when the scene started, Euler degrees.
  const glm::vec3& DefaultRotation() const { return defaultRotation_; }
  // True from Fail until the reset routine has put the car back.
  bool IsFailed() const { return isFailed_; }
  // Laps of the race (from the level's data; 0 before Init).
  int32_t Circles() const;

 protected:
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnTriggerEntered(Engine::Collider& other) override;

  // Chooses a record by the car's id; reports a missing one (the car then stays inactive).
  const Settings::Game::CarData* FindOwnCarData() const;
  // True when Init had a record and the car can drive.
  bool HasCarData() const { return carData_ != nullptr; }

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnection connection_;  // held while enabled
  Settings::Game::GenericSettings* genericSettings_ = nullptr;
  Managers::LevelsManager* levelsManager_ = nullptr;
  Settings::Game::LevelsSettings* levelsSettings_ = nullptr;
  Settings::Game::CarsSettings* carsSettings_ = nullptr;
  Services::RaceService* raceService_ = nullptr;
  // Settings records live for the whole run; a remote record is owned by the player's car.
  const Settings::Game::CarData* carData_ = nullptr;

 private:
  Engine::Routine Stoping();
  void StopRageRoutine();
  // The race's lap length (0 without a race service).
  float LapLength() const;
  // The model's local rotation as Euler angles in [0, 360), remembered between frames while
  // nobody else turns the model, so a car out of a turn costs no angle conversions.
  glm::vec3 ReadModelAngles();
  void WriteModelAngles(const glm::vec3& angles);

  glm::vec3 defaultRotation_{0.f};
  int32_t currentCircleNumber_ = 0;
  const Settings::Game::LevelData* levelData_ = nullptr;
  bool isActive_ = false;
  bool isRageModeCache_ = false;
  bool isFailed_ = false;
  float tiltTimer_ = 0.f;
  int32_t failsPerLap_ = 0;
  Engine::RoutineHandle rageModeDurationRoutine_;
  bool hasModelAngles_ = false;
  glm::quat modelRotation_{1.f, 0.f, 0.f, 0.f};  // the rotation modelAngles_ stand for
  glm::vec3 modelAngles_{0.f};
};

// Shorter-way angle interpolation in degrees, t clamped to [0, 1].
float LerpAngle(float a, float b, float t);

}  // namespace TessarinFramework::Game
