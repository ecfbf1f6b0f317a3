/*
 * Delays a callback by moving it into a routine started on the host component.
 */
#include "framework/core/extensions/behaviour_extension.h"

#include "engine/core/component.h"

namespace TessarinFramework::Core {

namespace {

// The action is taken by value so that the coroutine frame owns it across the wait; a reference
// could dangle.
Engine::Routine InvokingAfterSeconds(float seconds, std::function<void()> action) {
  co_await Engine::WaitRealSeconds(seconds);
  action();
}

}  // namespace

void BehaviourExtension::InvokeAfterSeconds(Engine::Component& host, float seconds, std::function<void()> action) {
  if (!action) return;
  host.StartRoutine(InvokingAfterSeconds(seconds, std::move(action)));
}

}  // namespace TessarinFramework::Core
