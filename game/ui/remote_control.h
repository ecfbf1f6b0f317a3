#pragma once
// RemoteControl: the small three-dimensional remote control floating over the race. It
// follows the finger across the screen, yaws with the finger's horizontal offset, sinks
// and rolls while the finger is held and pulls its trigger; each touch and each release
// gives a short haptic pulse. It is feedback only: the car reads the same finger itself.
//
// Layout: this component sits on a holder object placed at the camera that draws the
// remote control (`mainCamera`, looking along the holder's +Z); the body
// (`remoteControlObject`) is the holder's child named "Remote Control", at a local depth
// in front of the camera, and the trigger a part of the body. Hiding the body does not
// stop this component, so the pulses go on while the screens after a race take taps.
//
// After every frame, in this order (pressed = the pointer is held this frame, dt = game time):
//   1. haptics: a pulse on the first pressed frame after a release, and on the first
//      released frame after a press; a finger already held in the very first frame gives
//      no pulse for that press (nothing armed it), only for its release
//   2. nothing more while the body is inactive in the hierarchy
//   3. trigger pull, 4. following the finger, 5. sinking, 6. rolling (timers 0..1 stepped
//      by speed x dt up while pressed and down while released; a timer at 0 with the
//      finger up is left alone), 7. the body's local y back at its start when the
//      movement is fixed vertically
// LevelLoadedSignal shows the body, LevelCompletedSignal hides it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include <glm/glm.hpp>

#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/content/hud_settings.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine
namespace TessarinFramework::Game::Signals {
class LevelLoadedSignal;
class LevelCompletedSignal;
}  // namespace TessarinFramework::Game::Signals

namespace TessarinFramework::Game::UI {

class RemoteControl : public Engine::Component {
 public:
  // Name of the child holding the visible body.
  static constexpr const char* kRemoteControlChild = "Remote Control";

  Engine::Weak<Engine::Camera> mainCamera;           // turns the finger's screen point into a world point
  Engine::Transform* remoteControlObject = nullptr;  // the body; a descendant of this object
  Engine::Transform* triggerObject = nullptr;        // the trigger; a descendant of the body

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus, Settings::UI::HUDSettings& hudSettings);

  void LevelLoadedSignalHandler(const Signals::LevelLoadedSignal& signal);
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);

  // Progress of the trigger pull, the body's sinking and its roll, 0..1.
  float TriggerPressedTimer() const { return triggerPressedTimer; }
  float MainDeepPositionTimer() const { return mainDeepPositionTimer; }
  float MainDeepRotationTimer() const { return mainDeepRotationTimer; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnBeforeFirstUpdate() override;
  void OnAfterFrame() override;

 private:
  // Adds speed x dt while pressed and takes it away otherwise, within 0..1.
  static float StepTimer(float timer, float speed, float dt, bool pressed);
  void Vibrate(bool pressed);

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnections connections_;  // held while enabled
  Settings::UI::HUDSettings* hudSettings_ = nullptr;
  float distanceToCamera = 0.f;
  glm::vec3 defaultMainLocalPosition{0.f};
  glm::vec3 defaultMainRotation{0.f};
  float mainOffset = 0.f;
  glm::vec3 defaultTriggerRotation{0.f};
  float triggerPressedTimer = 0.f;
  float defaultMainDeepPosition = 0.f;
  float mainDeepPositionTimer = 0.f;
  float mainDeepRotationTimer = 0.f;
  bool vibrationPressed = false;
  bool vibrationAfterUnpressed = false;
};

}  // namespace TessarinFramework::Game::UI
