/*
 * Builds the JSON trace form of each pipeline signal through one overload per signal type.
 */
#include "framework/modules/preparation_game/signals/signal_trace_data.h"

namespace TessarinFramework::Modules::PreparationGame {

nlohmann::json TraceData(const PreparationStatusSignal& signal) {
  return {{"PercentProgress", signal.PercentProgress()},
          {"StatusMessage", signal.StatusMessage()},
          {"IsCompleted", signal.IsCompleted()},
          {"HasError", signal.HasError()}};
}

// object() is needed for {}; a default-constructed json value would be null.
nlohmann::json TraceData(const PreparationCompletedSignal&) { return nlohmann::json::object(); }

nlohmann::json TraceData(const PreparationFailedSignal&) { return nlohmann::json::object(); }

}  // namespace TessarinFramework::Modules::PreparationGame
