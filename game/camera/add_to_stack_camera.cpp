/*
 * Finds the camera on its own object at creation, listens for loaded levels while enabled, and on
 * each one hands that camera to whichever main camera exists at that moment.
 */
#include "game/camera/add_to_stack_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/signals/level_loaded_signal.h"

namespace TessarinFramework::Game {

void AddToStackCamera::Constructor(Engine::Di::SignalBus& signalBus) { signalBus_ = &signalBus; }

void AddToStackCamera::OnCreated() {
  thisCamera_ = GetGameObject().GetComponent<Engine::Camera>();
  thisCameraUniversal_ = thisCamera_;
}

void AddToStackCamera::OnEnabled() {
  // Injection has to come before enabling: without a bus nothing is subscribed, and Constructor
  // does not subscribe later.
  if (!signalBus_) return;
  connection_ =
      Engine::Di::Connect<Signals::LevelLoadedSignal>(*signalBus_, *this, &AddToStackCamera::LevelLoadedSignalHandler);
}

void AddToStackCamera::OnDisabled() { connection_.Disconnect(); }

void AddToStackCamera::LevelLoadedSignalHandler() {
  Engine::Camera* main = Engine::FindMainCamera(GetWorld());
  // Leaves the render type untouched when there is no stack to join.
  if (!main || !thisCamera_ || !thisCameraUniversal_) return;
  thisCameraUniversal_->SetRenderType(Engine::CameraRenderType::Overlay);
  main->CameraStack().emplace_back(thisCamera_);
}

}  // namespace TessarinFramework::Game
