#include "framework/core/component_helpers/animator_bridge.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"

namespace TessarinFramework::Game {

void AnimatorBridge::ClipCompleted() { onCompletedEvents.Invoke(); }

void AnimatorBridge::OnCreated() {
  Engine::Animator* animator = GetGameObject().GetComponent<Engine::Animator>();
  if (!animator) return;
  animator_ = animator;
  // The bridge may go before its animator: the weak self keeps a late event harmless.
  Engine::Weak<AnimatorBridge> self(this);
  listener_ = animator->onEvent.Add([self](const std::string& name) {
    if (name == kClipCompletedEvent)
      if (AnimatorBridge* bridge = self.Get()) bridge->ClipCompleted();
  });
}

void AnimatorBridge::OnDestroyed() {
  if (Engine::Animator* animator = animator_.Get()) animator->onEvent.Remove(listener_);
  listener_ = 0;
}

}  // namespace TessarinFramework::Game
