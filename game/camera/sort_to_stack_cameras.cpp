/*
 * Rebuilds a camera's overlay stack in key order each time the level-loaded signal arrives. The
 * camera is looked up once at creation, and the signal is subscribed to only while the component
 * is enabled. The handler copies the weak entries with their keys, sorts the copy and writes it
 * back into the same stack.
 */
#include "game/camera/sort_to_stack_cameras.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "game/camera/add_to_stack_camera.h"
#include "game/signals/level_loaded_signal.h"

namespace TessarinFramework::Game {

namespace {
constexpr const char* kCameraTag = "Camera";
}  // namespace

void SortToStackCameras::Constructor(Engine::Di::SignalBus& signalBus) { signalBus_ = &signalBus; }

void SortToStackCameras::OnCreated() { urpCamera_ = GetGameObject().GetComponent<Engine::Camera>(); }

void SortToStackCameras::OnEnabled() {
  // Without an injected bus there is nothing to subscribe to, so no signal triggers a sort.
  if (!signalBus_) return;
  connection_ = Engine::Di::Connect<Signals::LevelLoadedSignal>(*signalBus_, *this,
                                                                &SortToStackCameras::LevelLoadedSignalHandler);
}

void SortToStackCameras::OnDisabled() { connection_.Disconnect(); }

void SortToStackCameras::LevelLoadedSignalHandler() {
  if (!urpCamera_) return;
  // This is a reference, so clearing and refilling it below changes the camera's own stack.
  std::vector<Engine::Weak<Engine::Camera>>& stack = urpCamera_->CameraStack();
  // Every key is read before the stack is touched, so a camera without the component (or
  // one that is gone) never leaves the stack half rebuilt; such entries sort last.
  std::vector<std::pair<int32_t, Engine::Weak<Engine::Camera>>> keyed;
  keyed.reserve(stack.size());
  bool unkeyed = false;
  for (const Engine::Weak<Engine::Camera>& entry : stack) {
    const Engine::Camera* camera = entry.Get();
    const AddToStackCamera* key = camera ? camera->GetGameObject().GetComponent<AddToStackCamera>() : nullptr;
    unkeyed = unkeyed || !key;
    // Orders 5, missing, 2 give keys 5, INT32_MAX, 2 and so the stack 2, 5, missing; a dead entry
    // is kept, not dropped.
    keyed.emplace_back(key ? key->SortingOrder() : INT32_MAX, entry);
  }
  if (unkeyed)
    GetWorld().GetLog().Warning(
        kCameraTag,
        "'" + GetGameObject().Name() + "': a stacked camera has no AddToStackCamera (or is gone); it sorts last");
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  stack.clear();
  for (auto& [order, entry] : keyed) stack.push_back(std::move(entry));
}

}  // namespace TessarinFramework::Game
