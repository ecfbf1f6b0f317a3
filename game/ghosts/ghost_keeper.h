#pragma once
// GhostKeeper: the player's best run on this track, kept and raced against.
//
// On every race level it records how far along the track the player's car is, frame by
// frame from the start signal, and when the player finishes faster than the stored best run
// (or with none stored) it stores this run in the world's records, named after the track's
// scene. When a best run is stored and "GhostsOn" is on, it shows a see-through copy of the
// player's car that drives that run again: placed on the player's lane path at the run's
// distance for the race time, with no collider, no physics and no place in the standings. It
// fires no signal and writes no trace row, so a race with a ghost is the race without one.
// A damaged or foreign record is set aside with a warning.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/mesh.h"
#include "game/ghosts/ghost_run.h"

namespace Engine {
class GameObject;
class StoredSettings;
namespace Di {
class SignalBus;
}
}  // namespace Engine
namespace TessarinFramework::Game {
class SpeedControl;
namespace Signals {
class LevelCompletedSignal;
}
}  // namespace TessarinFramework::Game

namespace TessarinFramework::Game::Ghosts {

// Stored key of the player's switch for ghosts (int, absent = on).
inline constexpr const char* kGhostsOnKey = "GhostsOn";
bool IsGhostsOn(const Engine::StoredSettings& settings);
void SetGhostsOn(Engine::StoredSettings& settings, bool on);

class GhostKeeper : public Engine::Component {
 public:
  // Authored by the level builder.
  std::string track;                       // the record's name: the track's scene
  Engine::Weak<SpeedControl> playerSpeed;  // the player's car
  Engine::MeshPtr playerModel;             // what the ghost looks like

  void Constructor(Engine::Di::SignalBus& signalBus);

  // The stored best run read at the start (nothing: none, or it was damaged).
  const std::optional<GhostRun>& BestRun() const { return best_; }
  // The ghost's car, once shown.
  Engine::GameObject* GhostCar() const { return ghostCar_.Get(); }
  // Seconds since the start signal (0 before it).
  float RaceSeconds() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnBeforeFirstUpdate() override;
  void OnAfterFrame() override;

 private:
  void RaceStartSignalHandler();
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);
  void LoadBest();
  void MakeGhostCar();
  void PlaceGhostCar();
  void StoreIfBest(float raceTime);

  Engine::Di::SignalBus* signalBus_ = nullptr;
  std::optional<GhostRun> best_;
  GhostRecorder recorder_;
  std::optional<float> startTime_;
  bool finishSeen_ = false;  // the player finished; the run ends with this frame
  bool finished_ = false;    // the run is over (stored or not)
  Engine::Weak<Engine::GameObject> ghostCar_;
};

}  // namespace TessarinFramework::Game::Ghosts
