/*
 * Runs the car-building scene from its frame hooks: the first announces the build and freezes the
 * figures, the per-frame one turns the car, and the one after the first frame starts listening for
 * the end of the timeline. From then on a stop of the timeline leads to TimelineStoppedHandler,
 * which reports the finished car over the signal bus. The scene objects are weak handles, checked
 * at each use.
 */
#include "game/views/fake_building_car.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/timeline_player.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/signals/car_build_signal.h"
#include "game/signals/car_builded_signal.h"
#include "game/signals/game_signals.h"

namespace TessarinFramework::Game {

void FakeBuildingCar::Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager) {
  signalBus_ = &signalBus;
  levelsManager_ = &levelsManager;
}

void FakeBuildingCar::StartBuild() {
  for (const auto& animator : bugAnimators)
    if (Engine::Animator* a = animator.Get()) a->SetEnabled(true);
}

// Needs Constructor to have run, since levelsManager_ is null until then.
void FakeBuildingCar::LoadNextScene() { levelsManager_->LoadNext(); }

void FakeBuildingCar::TimelineStoppedHandler(Engine::TimelinePlayer&) {
  if (Engine::GameObject* figure = bug1hide.Get()) figure->SetActive(false);
  signalBus_->Fire(Signals::CarBuildedSignal{});
}

void FakeBuildingCar::OnBeforeFirstUpdate() {
  if (signalBus_) signalBus_->Fire(Signals::CarBuildSignal{});
  for (const auto& animator : bugAnimators)
    if (Engine::Animator* a = animator.Get()) a->SetEnabled(false);
}

void FakeBuildingCar::OnFrame() {
  Engine::GameObject* car = carModel.Get();
  if (!car) return;
  Engine::Transform& transform = car->GetTransform();
  // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02 s
  // turns the car by -1.5 degrees.
  const float degrees = kCarTurnDegreesPerSecond * GetWorld().GetTime().DeltaTime();
  transform.SetLocalRotation(transform.LocalRotation() *
                             glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)));
}

void FakeBuildingCar::OnAfterFrame() {
  // Works once: the flag is cleared before the timeline is looked up, so without a timeline at
  // this point no later frame adds the listener.
  if (!skipFirstFrame) return;
  skipFirstFrame = false;
  Engine::TimelinePlayer* player = timeline.Get();
  if (!player) return;
  player->Stop();
  // The lambda captures this, so the id is kept for OnDestroyed to remove the listener.
  stoppedListener_ = player->stopped.Add([this](Engine::TimelinePlayer& p) { TimelineStoppedHandler(p); });
}

void FakeBuildingCar::OnDestroyed() {
  // The timeline may outlive this component (it is another object's); take the handler off it.
  if (Engine::TimelinePlayer* player = timeline.Get()) player->stopped.Remove(stoppedListener_);
}

}  // namespace TessarinFramework::Game
