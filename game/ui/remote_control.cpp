/*
 * Turns the held pointer into the pose of a 3D body and its trigger, frame by frame. The rest pose
 * is captured before the first update; trigger pull, depth and roll are blended from it by the
 * 0..1 timers, so they don't pile up from frame to frame. Signals only switch the body's
 * visibility, while the frame step reads the input directly.
 */
#include "game/ui/remote_control.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "engine/render/camera.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/level_loaded_signal.h"

namespace TessarinFramework::Game::UI {

void RemoteControl::Constructor(Engine::Di::SignalBus& signalBus, Settings::UI::HUDSettings& hudSettings) {
  signalBus_ = &signalBus;
  hudSettings_ = &hudSettings;
}

void RemoteControl::OnEnabled() {
  // Enabled before injection, the component subscribes to nothing; only a later enabling makes the
  // connections.
  if (!signalBus_) return;
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &RemoteControl::LevelLoadedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &RemoteControl::LevelCompletedSignalHandler));
}

void RemoteControl::OnDisabled() { connections_.DisconnectAll(); }

void RemoteControl::LevelLoadedSignalHandler(const Signals::LevelLoadedSignal&) {
  if (remoteControlObject) remoteControlObject->GetGameObject().SetActive(true);
}

void RemoteControl::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal&) {
  if (remoteControlObject) remoteControlObject->GetGameObject().SetActive(false);
}

void RemoteControl::OnBeforeFirstUpdate() {
  if (remoteControlObject) {
    const glm::vec3 local = remoteControlObject->LocalPosition();
    distanceToCamera = local.z;
    defaultMainDeepPosition = local.z;
    defaultMainLocalPosition = local;
    mainOffset = local.x;
    defaultMainRotation = remoteControlObject->LocalEulerAngles();
  }
  if (triggerObject) defaultTriggerRotation = triggerObject->LocalEulerAngles();
}

float RemoteControl::StepTimer(float timer, float speed, float dt, bool pressed) {
  // With speed 4 and dt 0.1 a step is 0.4: a pressed 0.8 stops at 1 and a released 0.3 at 0, so a
  // long frame cannot overshoot.
  return std::clamp(timer + (pressed ? speed * dt : -speed * dt), 0.f, 1.f);
}

// Each branch spends its own flag and arms the other's, so holding for many frames gives one
// pulse, not one per frame.
void RemoteControl::Vibrate(bool pressed) {
  Engine::Haptics& haptics = GetWorld().System<Engine::Haptics>();
  if (pressed) {
    if (vibrationPressed) {
      haptics.DefaultPulse();
      vibrationPressed = false;
    }
    vibrationAfterUnpressed = true;
  } else {
    if (vibrationAfterUnpressed) {
      haptics.DefaultPulse();
      vibrationAfterUnpressed = false;
    }
    vibrationPressed = true;
  }
}

void RemoteControl::OnAfterFrame() {
  const Engine::Input& input = GetWorld().GetInput();
  const bool pressed = input.PointerHeld();
  const float dt = GetWorld().GetTime().DeltaTime();
  Vibrate(pressed);

  Engine::Transform* body = remoteControlObject;
  if (!body || !body->GetGameObject().IsActiveInHierarchy()) return;
  const Settings::UI::HUDSettings::RemoteControlSettings& settings = hudSettings_->RemoteControl();

  // The timer is tested before it is stepped, so the frame that brings it down to 0 still writes
  // the rest angle.
  if (triggerObject && (pressed || triggerPressedTimer > 0.f)) {
    triggerPressedTimer = StepTimer(triggerPressedTimer, settings.TriggerPressSpeed(), dt, pressed);
    const float x = glm::mix(defaultTriggerRotation.x, defaultTriggerRotation.x - settings.TriggerPressAngle(),
                             triggerPressedTimer);
    triggerObject->SetLocalEulerAngles({x, defaultTriggerRotation.y, defaultTriggerRotation.z});
  }

  if (pressed) {
    if (Engine::Camera* camera = mainCamera.Get()) {
      const glm::vec2 pointer = input.PointerPosition();
      body->SetPosition(camera->ScreenToWorldPoint({pointer.x, pointer.y, 0.f + distanceToCamera}));
    }
    // Uses the local x as the follow step left it. The setting is an angle per unit of offset: 0.2
    // at 50 takes 10 off the resting yaw. Releasing doesn't undo this, so the body keeps its last
    // yaw and sideways position.
    const float yaw = defaultMainRotation.y - (body->LocalPosition().x - mainOffset) * settings.MainInclineAngle();
    body->SetLocalEulerAngles({0.f, yaw, 0.f});
  }

  if (pressed || mainDeepPositionTimer > 0.f) {
    mainDeepPositionTimer = StepTimer(mainDeepPositionTimer, settings.MainPressSpeed(), dt, pressed);
    glm::vec3 local = body->LocalPosition();
    local.z =
        glm::mix(defaultMainDeepPosition, defaultMainDeepPosition + settings.MainPressDeep(), mainDeepPositionTimer);
    body->SetLocalPosition(local);
  }

  if (pressed || mainDeepRotationTimer > 0.f) {
    mainDeepRotationTimer = StepTimer(mainDeepRotationTimer, settings.MainPressSpeed(), dt, pressed);
    // The yaw step zeroes the roll, and this block puts it back in the same frame, since both run
    // whenever the pointer is held.
    const glm::vec3 euler = body->LocalEulerAngles();
    const float roll =
        glm::mix(defaultMainRotation.z, defaultMainRotation.z - settings.MainPressAngle(), mainDeepRotationTimer);
    body->SetLocalEulerAngles({euler.x, euler.y, roll});
  }

  if (settings.IsFixedMovementVertical()) {
    // Must come after the follow step, which moves the body on every axis; only the height is put
    // back.
    glm::vec3 local = body->LocalPosition();
    local.y = defaultMainLocalPosition.y;
    body->SetLocalPosition(local);
  }
}

}  // namespace TessarinFramework::Game::UI
