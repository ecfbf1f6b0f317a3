#pragma once
// ShowCompletedAndFailedView: shows which way a start-up pipeline run ended.
#include "engine/core/component.h"
#include "engine/core/handle.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"

namespace Engine {
class GameObject;
}

namespace TessarinFramework::Modules::PreparationGame {
class PreparationCompletedSignal;
class PreparationFailedSignal;
}  // namespace TessarinFramework::Modules::PreparationGame

namespace TessarinFramework::Modules::PreparationGame::Example {

class ShowCompletedAndFailedView : public Engine::Component {
 public:
  // Shown when the run completes; set when the scene is made.
  Engine::Weak<Engine::GameObject> completedParent;
  // Shown when a step fails; set when the scene is made.
  Engine::Weak<Engine::GameObject> failedParent;

  // Injected: subscribes both handlers for the component's whole life (never unsubscribed;
  // the bus drops the subscriptions when the component is destroyed).
  void Constructor(Engine::Di::SignalBus& signalBus);

  // Activates completedParent.
  void PreparationCompletedHandler();
  // Activates failedParent.
  void PreparationFailedHandler();

 protected:
  // Hides both parents.
  void OnCreated() override;

 private:
  Engine::Di::SignalBus* signalBus_ = nullptr;
};

}  // namespace TessarinFramework::Modules::PreparationGame::Example
