#pragma once
// AnimatorBridge: forwards the end of an animation clip to callbacks set up with the
// scene. A clip marks its end with an animation event named "ClipCompleted" (the
// animator on the same object reports it), or code calls ClipCompleted() directly.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/callback_list.h"

namespace Engine {
class Animator;
}

namespace TessarinFramework::Game {

class AnimatorBridge : public Engine::Component {
 public:
  // Name of the clip event that raises onCompletedEvents.
  static constexpr const char* kClipCompletedEvent = "ClipCompleted";

  // Raised, in the order added, when a clip completes.
  Engine::CallbackList<> onCompletedEvents;

  // Raises onCompletedEvents.
  void ClipCompleted();

 protected:
  // Listens to the animator on the same object (nothing happens without one).
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  Engine::Weak<Engine::Animator> animator_;
  Engine::CallbackId listener_ = 0;
};

}  // namespace TessarinFramework::Game
