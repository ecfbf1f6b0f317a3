/*
 * Answers a car crash with a haptic pulse and a short shake of the main camera. The crash signal
 * only restarts a timer; OnAfterFrame then turns the timer's age into an offset and a turn through
 * ShakeAt and applies them to the camera. The race countdown separately gives cars their
 * CrashEffects.
 */
#include "game/camera/crash_feel.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "engine/render/camera.h"
#include "game/cars/base_car_control.h"
#include "game/cars/crash_effects.h"
#include "game/signals/car_fail_signal.h"
#include "game/signals/race_countdown_signal.h"
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

void CrashFeel::Constructor(Engine::Di::SignalBus& signalBus) { signalBus_ = &signalBus; }

void CrashFeel::OnEnabled() {
  if (!signalBus_) return;
  signalBus_->Subscribe<Signals::CarFailSignal>(*this, &CrashFeel::CarFailSignalHandler);
  signalBus_->Subscribe(*this, &CrashFeel::RaceCountdownSignalHandler);
}

void CrashFeel::OnDisabled() {
  if (signalBus_) signalBus_->UnsubscribeAll(this);
  // Clears the view shake at once, since no later frame would bring the camera back to rest.
  StopShake();
}

void CrashFeel::RaceCountdownSignalHandler(const Signals::RaceCountdownSignal&) {
  for (BaseCarControl* car : GetWorld().FindAll<BaseCarControl>(/*includeInactive=*/false)) {
    // The countdown comes again with each race, so cars that already have the component are passed
    // over.
    if (!car->GetGameObject().GetComponent<CrashEffects>()) car->GetGameObject().AddComponent<CrashEffects>();
  }
}

void CrashFeel::CarFailSignalHandler() {
  shaking_ = true;
  // A second crash during a shake starts it over at full strength rather than adding to it.
  shakeAge_ = 0.f;
  GetWorld().System<Engine::Haptics>().DefaultPulse();
}

// A pure function of the age. At 0 the strength is 1, the sideways offset is 0 and the vertical
// one is sin(1.3), about 0.96 of kShakeOffset.
void CrashFeel::ShakeAt(float seconds, glm::vec3& offset, glm::vec3& turnDegrees) {
  if (seconds < 0.f || seconds >= kShakeSeconds) {
    offset = turnDegrees = glm::vec3(0.f);
    return;
  }
  // Three unrelated frequencies, so the shake never settles into a visible wobble; the
  // fade to zero at the end keeps its last frame from jumping.
  const float strength = std::exp(-seconds / kShakeDecaySeconds) * (1.f - seconds / kShakeSeconds);
  const double t = seconds;
  offset = kShakeOffset * strength *
           glm::vec3(static_cast<float>(std::sin(kTwoPi * 21.0 * t)),
                     static_cast<float>(std::sin(kTwoPi * 27.0 * t + 1.3)), 0.f);
  turnDegrees = kShakeTurnDegrees * strength *
                glm::vec3(0.4f * static_cast<float>(std::sin(kTwoPi * 19.0 * t + 0.7)), 0.f,
                          static_cast<float>(std::sin(kTwoPi * 15.0 * t)));
}

void CrashFeel::OnAfterFrame() {
  if (!shaking_) return;
  Engine::Camera* camera = Engine::FindMainCamera(GetWorld());
  // When the main camera changes mid-shake, the old one is reset first, or it would keep its last
  // offset.
  if (camera != shaken_.Get()) {
    if (Engine::Camera* previous = shaken_.Get()) previous->SetViewShake({}, {});
    shaken_ = camera;
  }
  glm::vec3 offset, turn;
  ShakeAt(shakeAge_, offset, turn);
  if (camera) camera->SetViewShake(offset, turn);
  // Unscaled time lets the shake run out even while game time is slowed or stopped. The age also
  // advances without a main camera.
  shakeAge_ += GetWorld().GetTime().UnscaledDeltaTime();
  // From kShakeSeconds on ShakeAt yields zero, so the camera is already at rest when the shake is
  // stopped.
  if (shakeAge_ >= kShakeSeconds + 0.1f) StopShake();
}

void CrashFeel::StopShake() {
  if (Engine::Camera* camera = shaken_.Get()) camera->SetViewShake({}, {});
  shaken_ = nullptr;
  shaking_ = false;
}

void InstallCrashFeel(Engine::World& world) {
  world.Scenes().PersistentScene().CreateObject(kCrashFeelObject).AddComponent<CrashFeel>();
}

}  // namespace TessarinFramework::Game
