/*
 * Plays out a step that can only end in failure: it stores the failure callback, then a routine on
 * the host component waits and calls it.
 */
#include "framework/modules/preparation_game_example/failure_load.h"

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace TessarinFramework::Modules::PreparationGame::Example {

void FailureLoad::StartLoading(SuccessCallback /*onSuccess*/, FailedCallback onFailed) {
  onFailed_ = std::move(onFailed);
  // The routine holds a shared_ptr to the step, so the step and its stored callback stay alive
  // through the wait even if other owners let go.
  if (Engine::Component* host = forRoutine_.Get()) host->StartRoutine(SomeWorking(shared_from_this()));
}

Engine::Routine FailureLoad::SomeWorking(std::shared_ptr<FailureLoad> self) {
  Engine::Log& log = self->forRoutine_->GetWorld().GetLog();
  const std::string name = kFullName;
  log.Info("PreparationExample", name + " start wait 5 seconds");
  co_await Engine::WaitSeconds(static_cast<float>(kSeconds));
  log.Info("PreparationExample", name + " finish wait 5 seconds");
  if (self->onFailed_) self->onFailed_(kFailedMessage);
}

}  // namespace TessarinFramework::Modules::PreparationGame::Example
