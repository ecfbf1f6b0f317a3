#pragma once
// DebugConsoleActions: the developers' actions on the debug console.
//
// When created it deactivates its own object; the fifteen actions are registered before
// its first frame update, so only once something activates the object again (in this
// game the DebugConsoleActivator of a development build). They are listed in this order:
//    1-5   "Use Camera #1".."#5"            UseCamera "Follow VCam", "RTS VCam", "Up VCam",
//                                           "RnR VCam", "RnR v2 VCam"
//    6-8   "Camera Follow to Enemy1/2/Player"  SwitchFollowTo "EnemyCar1", "EnemyCar2", the
//                                           "Base" child of "PlayerCar"
//    9-10  "Load Scene with Demo Vibrations/Meta"  LoadScene of the haptics demo, "fake"
//   11-13  "Show/Hide FPS counter/HUD/Remote Controller"
//   14     "Set All Car Params"             the console's car values into the running race
//   15     "Reset All Progress"             delete every stored key, then quit
// Every action hides the console at its end, except "Reset All Progress", which quits.
// Each tolerates a missing target (camera name, car, read-out, canvas): nothing changes.
// The three visibility flags are this component's own memory; changes made elsewhere
// are not noticed.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
// Its injected method is complete here, so AddComponent can inject it anywhere.
#include "engine/di/container.h"

namespace TessarinFramework::Game {

class DebugConsoleActions : public Engine::Component {
 public:
  // Names the actions look for.
  static constexpr const char* kEnemyCar1 = "EnemyCar1";
  static constexpr const char* kEnemyCar2 = "EnemyCar2";
  static constexpr const char* kPlayerCar = "PlayerCar";
  static constexpr const char* kPlayerModel = "Base";
  static constexpr const char* kHudCanvas = "HUDCanvas";

  // The labels, in the order they are registered.
  static const std::vector<std::string>& Labels();

  // Injected: needs nothing.
  void Constructor() {}

  // Every component of type T in every loaded scene, inactive objects included: scene by
  // scene (the whole-run scene first, then in load order), each root object in order with
  // its descendants depth-first in child order. A new list.
  template <class T>
  static std::vector<T*> FindAllObjects(Engine::World& world) {
    std::vector<T*> found;
    ForEachObjectInOrder(world, [&](Engine::GameObject& object) {
      for (T* component : object.GetComponents<T>()) found.push_back(component);
    });
    return found;
  }
  // Every object in every loaded scene, active or not, whose name is exactly name, in the
  // order of FindAllObjects.
  static std::vector<Engine::GameObject*> FindByName(Engine::World& world, const std::string& name);

  // Deactivates every virtual camera's object, activates every object named nameCamera.
  void UseCamera(const std::string& nameCamera);
  // Points every virtual camera at target (nothing without one).
  void SwitchFollowTo(Engine::GameObject* target);
  // Loads the scene in single mode (every loaded scene is replaced).
  void LoadScene(const std::string& sceneName);
  // Shows or hides the first FPSDisplay.
  void ShowHideFPSCounter();
  // Shows or hides the first object named "HUDCanvas".
  void ShowHideHUD();
  // Shows or hides the "Remote Control" child of the first RemoteControl.
  void ShowHideRemoteController();
  // Puts the console's car variables into the active player car and every turn.
  void SetAllCarParams();
  // Deletes every stored key (all progress), then quits.
  void ResetAllProgress();

  // The last visibility given to each target (all true at first).
  bool IsVisibleFPSCounter() const { return isVisibleFPSCounter; }
  bool IsVisibleHUD() const { return isVisibleHUD; }
  bool IsVisiblRemoteController() const { return isVisiblRemoteController; }

 protected:
  void OnCreated() override;
  void OnBeforeFirstUpdate() override;

 private:
  static void ForEachObjectInOrder(Engine::World& world, const std::function<void(Engine::GameObject&)>& visit);
  void HideConsole();

  bool isVisibleFPSCounter = true;
  bool isVisibleHUD = true;
  bool isVisiblRemoteController = true;
};

}  // namespace TessarinFramework::Game
