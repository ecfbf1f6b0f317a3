#pragma once
// FakeBuildingCar: drives the car-building scene, a level in which the player's new car is
// assembled by a timeline while animated figures move around it and the car turns on the
// spot; when the timeline ends, the car showcase takes over.
//
//   before the first frame           CarBuildSignal (the HUD stays hidden at this level's
//                                    load); the figures' animators are disabled
//   every frame                      the car turns -75 degrees per second of game time about
//                                    its own up axis
//   after the first frame only       the timeline player is stopped, then the stop handler
//                                    is armed (so this first stop does not reach it)
//   the timeline player stops later  bug1hide is hidden; CarBuildedSignal shows the showcase
// What plays the timeline again, and what calls StartBuild and LoadNextScene, is the
// scene's authored content (a button, a marker, an animation event).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/callback_list.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "game/managers/levels_manager.h"

namespace Engine {
class Animator;
class GameObject;
class TimelinePlayer;
}  // namespace Engine

namespace TessarinFramework::Game {

class FakeBuildingCar : public Engine::Component {
 public:
  // Degrees per second of game time the car turns (in the negative sense about its up axis).
  static constexpr float kCarTurnDegreesPerSecond = -75.f;

  Engine::Weak<Engine::TimelinePlayer> timeline;             // plays the building sequence
  Engine::Weak<Engine::GameObject> carModel;                 // the car, turned every frame
  Engine::Weak<Engine::GameObject> bug1hide;                 // a figure hidden when the sequence ends
  std::vector<Engine::Weak<Engine::Animator>> bugAnimators;  // the figures' animators

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager);

  // Sets the figures moving: enables every animator of bugAnimators.
  void StartBuild();
  // Loads the level after the current one.
  void LoadNextScene();
  // The stop handler: hides bug1hide and fires CarBuildedSignal.
  void TimelineStoppedHandler(Engine::TimelinePlayer& player);

 protected:
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDestroyed() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Managers::LevelsManager* levelsManager_ = nullptr;
  bool skipFirstFrame = true;
  Engine::CallbackId stoppedListener_ = 0;
};

}  // namespace TessarinFramework::Game
