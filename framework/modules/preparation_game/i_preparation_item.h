#pragma once
// IPreparationItem: one step of the start-up pipeline.
#include <functional>
#include <string>

namespace TessarinFramework::Modules::PreparationGame {

class IPreparationItem {
 public:
  // Called by a step when its work is done.
  using SuccessCallback = std::function<void()>;
  // Called by a step that cannot do its work, with the reason.
  using FailedCallback = std::function<void(const std::string& failedMessage)>;

  virtual ~IPreparationItem() = default;
  // Text the loading screen shows while this step runs; may be empty.
  virtual std::string LoadingMessage() const = 0;
  // Starts the step; it calls exactly one of the two callbacks, once, when it is done.
  virtual void StartLoading(SuccessCallback onSuccess, FailedCallback onFailed) = 0;
};

}  // namespace TessarinFramework::Modules::PreparationGame
