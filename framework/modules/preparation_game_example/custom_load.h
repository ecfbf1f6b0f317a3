#pragma once
// CustomLoad: an example pipeline step that waits some seconds of game time, then succeeds.
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/routine/routine.h"
#include "framework/modules/preparation_game/i_preparation_item.h"

namespace Engine {
class Component;
}

namespace TessarinFramework::Modules::PreparationGame::Example {

class CustomLoad : public IPreparationItem, public std::enable_shared_from_this<CustomLoad> {
 public:
  // Full class name used in the log lines.
  static constexpr const char* kFullName = "TessarinFramework.Modules.PreparationGame.Example.CustomLoad";

  std::string LoadingMessage() const override { return loadingMessage_; }
  void SetLoadingMessage(std::string message) { loadingMessage_ = std::move(message); }
  // How long the step waits, in seconds of game time.
  int Seconds() const { return seconds_; }
  void SetSeconds(int seconds) { seconds_ = seconds; }
  // The component the step runs its routine on.
  Engine::Component* ForRoutine() const { return forRoutine_.Get(); }
  void SetForRoutine(Engine::Component* host) { forRoutine_ = host; }

  // Keeps onSuccess and starts SomeWorking on ForRoutine; returns at once. The step must
  // be owned by a shared_ptr (the pipeline's list holds it so).
  void StartLoading(SuccessCallback onSuccess, FailedCallback onFailed) override;

 private:
  // Logs, waits Seconds of game time, logs, then calls onSuccess.
  static Engine::Routine SomeWorking(std::shared_ptr<CustomLoad> self);

  std::string loadingMessage_;
  int seconds_ = 0;
  Engine::Weak<Engine::Component> forRoutine_;
  SuccessCallback onSuccess_;
};

}  // namespace TessarinFramework::Modules::PreparationGame::Example
