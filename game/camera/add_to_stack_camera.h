#pragma once
// AddToStackCamera: turns the camera on its object into an overlay camera and appends it to
// the main camera's overlay stack whenever a level has been loaded (LevelLoadedSignal).
//
// It subscribes while enabled, so a level loaded while it is disabled is missed. It never
// checks whether the camera is in the stack already and never takes it out again; a level
// scene that brings its own main camera starts from an empty stack each time.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"

namespace Engine {
class Camera;
}

namespace TessarinFramework::Game {

class AddToStackCamera : public Engine::Component {
 public:
  int32_t sortingOrder = 0;  // = 0; position key of this camera in the overlay stack

  // The key SortToStackCameras orders the stack by.
  int32_t SortingOrder() const { return sortingOrder; }

  // Injected: keeps the bus.
  void Constructor(Engine::Di::SignalBus& signalBus);

  // Makes this camera an overlay of the main camera (nothing without a main camera).
  void LevelLoadedSignalHandler();

  // The camera on this object (nullptr before it was created, or without one).
  Engine::Camera* ThisCamera() const { return thisCamera_; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnection connection_;  // held while enabled
  // On this very object, so their lifetime is this component's.
  Engine::Camera* thisCamera_ = nullptr;
  // The camera's render data (render type and stack); in this engine the camera carries it.
  Engine::Camera* thisCameraUniversal_ = nullptr;
};

}  // namespace TessarinFramework::Game
