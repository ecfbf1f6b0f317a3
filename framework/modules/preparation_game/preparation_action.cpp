#include "framework/modules/preparation_game/preparation_action.h"

#include <exception>

namespace TessarinFramework::Modules::PreparationGame {

void PreparationAction::StartLoading(SuccessCallback onSuccess, FailedCallback onFailed) {
  // Only the action is guarded: an error raised further on, by whatever onSuccess starts,
  // must not turn a step that has already reported success into a failed one as well.
  std::string failure;
  bool failed = false;
  try {
    if (action_) action_();
  } catch (const std::exception& error) {
    failed = true;
    failure = error.what();
  } catch (...) {
    failed = true;
    failure = "unknown error";
  }
  if (failed) {
    if (onFailed) onFailed(failure);
    return;
  }
  if (onSuccess) onSuccess();
}

}  // namespace TessarinFramework::Modules::PreparationGame
