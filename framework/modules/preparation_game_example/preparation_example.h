#pragma once
// PreparationExample: queues six timed steps, the fifth of which fails, and runs them.
#include "engine/core/component.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "framework/modules/preparation_game/preparation_game_service.h"

namespace TessarinFramework::Modules::PreparationGame::Example {

class PreparationExample : public Engine::Component {
 public:
  // Injected: keeps the pipeline.
  void Constructor(PreparationGameService& preparationGame);

 protected:
  // Adds the six steps, each running on this component, then runs the pipeline. Their
  // statuses come at 0, 16.67, 33.33, 50 and 66.67 %; after 3 + 3 + 2 + 10 + 5 = 23 s of
  // game time the fifth fails, and the sixth never starts.
  void OnCreated() override;

 private:
  PreparationGameService* preparationGame_ = nullptr;
};

}  // namespace TessarinFramework::Modules::PreparationGame::Example
