#pragma once
// BehaviourExtension: small helpers that run work on a component's routines.
#include <functional>

namespace Engine {
class Component;
}

namespace TessarinFramework::Core {

class BehaviourExtension {
 public:
  // Calls action once after `seconds` of real time (the time scale does not slow it, so it
  // also runs out while the game is paused at scale 0), on a routine of host. No action:
  // nothing is started. The call is lost if host's object is deactivated or destroyed
  // first, or host stops all its routines; there is no handle to cancel it otherwise.
  // A host whose object is inactive cannot start routines: the action is then never
  // called (the engine warns).
  static void InvokeAfterSeconds(Engine::Component& host, float seconds, std::function<void()> action);
};

}  // namespace TessarinFramework::Core
