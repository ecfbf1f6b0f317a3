#pragma once
// SortToStackCameras: sits on a base camera and, whenever a level has been loaded
// (LevelLoadedSignal), puts that camera's overlay stack in ascending order of the
// AddToStackCamera.SortingOrder on each overlay's object. The sort is stable: cameras of
// equal order keep their order in the stack.
//
// The stack is right only if this handler runs after every AddToStackCamera handler of the
// same signal; the bus calls handlers in subscription order, so the overlay cameras must be
// enabled before this component (overlays that stay loaded, a main camera that comes with
// each level scene).
#include "engine/core/component.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"

namespace Engine {
class Camera;
}

namespace TessarinFramework::Game {

class SortToStackCameras : public Engine::Component {
 public:
  // Injected: keeps the bus.
  void Constructor(Engine::Di::SignalBus& signalBus);

  // Reorders the stack of the camera on this object.
  void LevelLoadedSignalHandler();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnection connection_;  // held while enabled
  // The render data on this object, whose stack is sorted (the camera itself here).
  Engine::Camera* urpCamera_ = nullptr;
};

}  // namespace TessarinFramework::Game
