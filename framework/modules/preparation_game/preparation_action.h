#pragma once
// PreparationAction: a pipeline step that runs one plain action.
#include <functional>
#include <string>

#include "framework/modules/preparation_game/i_preparation_item.h"

namespace TessarinFramework::Modules::PreparationGame {

class PreparationAction : public IPreparationItem {
 public:
  using Action = std::function<void()>;

  // A step with an empty loading message.
  explicit PreparationAction(Action action) : action_(std::move(action)) {}
  PreparationAction(std::string loadingMessage, Action action)
      : loadingMessage_(std::move(loadingMessage)), action_(std::move(action)) {}

  std::string LoadingMessage() const override { return loadingMessage_; }
  // Runs the action (when there is one); an error it raises becomes onFailed with the
  // error's message, otherwise onSuccess follows. An action that only starts
  // asynchronous work succeeds as soon as the work has been started.
  void StartLoading(SuccessCallback onSuccess, FailedCallback onFailed) override;

 private:
  std::string loadingMessage_;
  Action action_;
};

}  // namespace TessarinFramework::Modules::PreparationGame
