#pragma once
// FailureLoad: an example pipeline step that waits 5 seconds of game time, then fails.
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/routine/routine.h"
#include "framework/modules/preparation_game/i_preparation_item.h"

namespace Engine {
class Component;
}

namespace TessarinFramework::Modules::PreparationGame::Example {

class FailureLoad : public IPreparationItem, public std::enable_shared_from_this<FailureLoad> {
 public:
  // Full class name used in the log lines.
  static constexpr const char* kFullName = "TessarinFramework.Modules.PreparationGame.Example.FailureLoad";
  // The step's loading message.
  static constexpr const char* kLoadingMessage = "Выдаём ошибку через 5 секунд";
  // The message the step fails with.
  static constexpr const char* kFailedMessage = "ОШИБКА ОШИБКА ОШИБКА!!!";
  // Seconds of game time before the failure.
  static constexpr int kSeconds = 5;

  std::string LoadingMessage() const override { return kLoadingMessage; }
  // The component the step runs its routine on.
  Engine::Component* ForRoutine() const { return forRoutine_.Get(); }
  void SetForRoutine(Engine::Component* host) { forRoutine_ = host; }

  // Keeps onFailed and starts SomeWorking on ForRoutine; returns at once. The step must be
  // owned by a shared_ptr (the pipeline's list holds it so).
  void StartLoading(SuccessCallback onSuccess, FailedCallback onFailed) override;

 private:
  // Logs, waits 5 seconds of game time, logs, then calls onFailed with the failure message.
  static Engine::Routine SomeWorking(std::shared_ptr<FailureLoad> self);

  Engine::Weak<Engine::Component> forRoutine_;
  FailedCallback onFailed_;
};

}  // namespace TessarinFramework::Modules::PreparationGame::Example
