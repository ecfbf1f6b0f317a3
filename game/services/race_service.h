#pragma once
// RaceService: runs a level's race from the outside. One per level scene with a race, bound
// by the scene's LevelInstaller.
//
// Sections
//   1. Authored fields: the main path, the finish effect, the preview of the track
//   2. The race start: countdown, preview shots and the fog
//   3. Standings and finish: the cars, the player's place, finished cars, the leader list
//
// Before its first frame update it takes the scene's normal fog end distance, starts the
// preview (when there is a race camera and at least one preview shot), finds the cars and
// starts the countdown; preview and countdown run side by side. Every frame, after all
// updates, it works out the player's place and announces a change with
// PlayerChangedPlaceSignal. Each start-line crossing past the level's lap count is a
// finished car; the player's finishing crossing shows the finish effect and fires
// LevelCompletedSignal with the leader list.
//
// The fog touched is the one of the service's own scene, the level scene: that scene becomes
// the active one a frame after it loaded, so it is the fog the race is drawn with, while the
// active scene at the service's first update may still be another one.
//
// Lifetime: everything referenced lives in the level scene and is held weakly; the cars are
// found once, at the service's start. Routines run on the component and end with the scene.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "engine/routine/routine.h"
#include "game/content/generic_settings.h"
#include "game/content/levels_settings.h"
#include "game/managers/levels_manager.h"
#include "game/signals/circle_complete_signal.h"

namespace Engine {
class GameObject;
class TrackPath;
class VirtualCamera;
struct SceneRenderSettings;
}  // namespace Engine

namespace TessarinFramework::Game {
class AIControl;
class PlayerControl;
}  // namespace TessarinFramework::Game

namespace TessarinFramework::Game::Services {

// The place of the player among the cars: 1 + the computer cars strictly ahead in race
// progress (equal progress counts in the player's favour).
int32_t PlayerPlace(float playerProgress, const std::vector<float>& enemyProgress);

// The names of the finish screen's leaderboard for the player's finishing place: the two
// computer drivers always as "Josh" before "Stacy", "Player 1" at the player's place (no
// "Player 1" past the third place).
std::vector<std::string> LeadersListFor(int32_t playerPlace);

class RaceService : public Engine::Component {
 public:
  // ---- 1. Authored fields --------------------------------------------------------------------

  // One preview shot: the camera shown and the seconds it is held.
  struct PreviewVirtualCamera {
    Engine::Weak<Engine::VirtualCamera> VCam;
    float WaitTime = 0.f;  // seconds of game time
  };

  Engine::Weak<Engine::TrackPath> mainPath;   // the closed track; its length is one lap
  Engine::Weak<Engine::GameObject> finishFX;  // activated when the player finishes
  // Preview Track before Race
  float visibleFogTime = 1.f;                           // = 1 s; fog's way back to normal after the preview
  Engine::Weak<Engine::VirtualCamera> mainVCam;         // the race camera
  std::vector<PreviewVirtualCamera> previewTrackVCams;  // the preview shots, in showing order

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Settings::Game::GenericSettings& genericSettings,
                   Managers::LevelsManager& levelsManager, Settings::Game::LevelsSettings& levelsSettings);

  // Length of one lap in scene units (0 without a main path).
  float RaceLength() const;

  // ---- 3. Standings and finish ---------------------------------------------------------------

  // Computer cars plus one.
  int32_t CarsCount() const { return static_cast<int32_t>(carsEnemies_.size()) + 1; }
  // Counts finished cars; the player's finishing crossing completes the level.
  void CircleCompleteSignalHandler(const Signals::CircleCompleteSignal& signal);

  // Read-outs for the tools and tests.
  int32_t CurrentNumberFinished() const { return currentNumberFinished_; }
  // The place last announced (0: none yet).
  int32_t PlayerPlaceNumber() const { return playerPlaceNumber_; }
  // The scene's normal fog end distance, taken at the service's start.
  float DefaultFogEndDistance() const { return defaultFogEndDistance_; }
  // The player's car found at the start (nullptr: none, or gone).
  PlayerControl* Player() const;
  // The computer cars found at the start, in the order found (gone ones are skipped).
  std::vector<AIControl*> CarsEnemies() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnBeforeFirstUpdate() override;
  void OnAfterFrame() override;

 private:
  // ---- 2. The race start ---------------------------------------------------------------------

  // RaceCountdownSignal with the start delay, one less each second, then 0 and RaceStartSignal
  // (only RaceStartSignal, at once, for a delay of 0 or less).
  Engine::Routine RaceStarting();
  // Shows the preview shots in turn with the fog pushed away, then hands over to mainVCam.
  Engine::Routine CameraSwitching();
  // Brings the fog end distance back to normal along a straight line over visibleFogTime.
  Engine::Routine FogShowing();
  Engine::SceneRenderSettings& Fog() const;

  // Finds the player's car and the computer cars on active objects of the loaded scenes.
  void FindCars();

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnection connection_;  // held while enabled
  Settings::Game::GenericSettings* genericSettings_ = nullptr;
  Managers::LevelsManager* levelsManager_ = nullptr;
  Settings::Game::LevelsSettings* levelsSettings_ = nullptr;
  int32_t currentNumberFinished_ = 0;
  std::optional<int32_t> levelNumber_;  // the race's level number, from the first update
  Engine::Weak<PlayerControl> player_;
  std::vector<Engine::Weak<AIControl>> carsEnemies_;
  std::vector<float> enemyProgress_;  // scratch of the place computation
  int32_t playerPlaceNumber_ = 0;
  float defaultFogEndDistance_ = 0.f;
  bool warnedNoPlayer_ = false;
};

}  // namespace TessarinFramework::Game::Services
