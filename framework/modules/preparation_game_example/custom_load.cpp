/*
 * Spreads a pipeline step over time: StartLoading stores the success callback and starts a
 * routine, which waits between two log lines and then makes the call.
 */
#include "framework/modules/preparation_game_example/custom_load.h"

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace TessarinFramework::Modules::PreparationGame::Example {

void CustomLoad::StartLoading(SuccessCallback onSuccess, FailedCallback /*onFailed*/) {
  onSuccess_ = std::move(onSuccess);
  // shared_from_this gives the routine its own reference, so the step stays alive through the wait
  // even if its other owners let go.
  if (Engine::Component* host = forRoutine_.Get()) host->StartRoutine(SomeWorking(shared_from_this()));
}

Engine::Routine CustomLoad::SomeWorking(std::shared_ptr<CustomLoad> self) {
  Engine::Log& log = self->forRoutine_->GetWorld().GetLog();
  // Built before the wait, so a SetSeconds call in the meantime cannot make the two log lines
  // disagree.
  const std::string seconds = std::to_string(self->seconds_);
  log.Info("PreparationExample", std::string(kFullName) + " start wait " + seconds + " seconds");
  co_await Engine::WaitSeconds(static_cast<float>(self->seconds_));
  log.Info("PreparationExample", std::string(kFullName) + " finish wait " + seconds + " seconds");
  if (self->onSuccess_) self->onSuccess_();
}

}  // namespace TessarinFramework::Modules::PreparationGame::Example
