#pragma once
// CrashFeel: what the player feels when their car fails (CarFailSignal): a short shake of
// the main camera's view, strong at once and dying away within kShakeSeconds (added to the
// view only: the camera rig and every object stay where they are), and one haptic pulse.
// It also gives every car in a race its CrashEffects (dust and debris) when the countdown
// starts. Lives on a whole-run object (InstallCrashFeel).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"

namespace Engine {
class Camera;
class World;
}  // namespace Engine

namespace TessarinFramework::Game::Signals {
class RaceCountdownSignal;
}

namespace TessarinFramework::Game {

inline constexpr const char* kCrashFeelObject = "CrashFeel";

class CrashFeel : public Engine::Component {
 public:
  static constexpr float kShakeSeconds = 0.5f;
  static constexpr float kShakeDecaySeconds = 0.14f;  // time constant of the fall-off
  static constexpr float kShakeOffset = 0.3f;         // world units at the start
  static constexpr float kShakeTurnDegrees = 1.8f;

  // Injected.
  void Constructor(Engine::Di::SignalBus& signalBus);

  void CarFailSignalHandler();
  void RaceCountdownSignalHandler(const Signals::RaceCountdownSignal& signal);

  // True while the view shakes.
  bool IsShaking() const { return shaking_; }
  // The shake's offset and turn at a time after the failure (zero from kShakeSeconds on).
  static void ShakeAt(float seconds, glm::vec3& offset, glm::vec3& turnDegrees);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnAfterFrame() override;

 private:
  void StopShake();

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Weak<Engine::Camera> shaken_;
  bool shaking_ = false;
  float shakeAge_ = 0.f;
};

// Makes the whole-run object with CrashFeel. Call once, before the first frame.
void InstallCrashFeel(Engine::World& world);

}  // namespace TessarinFramework::Game
