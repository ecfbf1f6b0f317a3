#pragma once
// PreparationStatusSignal: the start-up pipeline's progress, for the loading screen.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>

namespace TessarinFramework::Modules::PreparationGame {

// Progress of the start-up pipeline, sent before each step, at the end and on failure.
class PreparationStatusSignal {
 public:
  // All properties at their zero values.
  PreparationStatusSignal() = default;
  // Sets every property, in the order they are listed below.
  PreparationStatusSignal(float percentProgress, std::string statusMessage, bool isCompleted, bool hasError)
      : percentProgress_(percentProgress),
        statusMessage_(std::move(statusMessage)),
        isCompleted_(isCompleted),
        hasError_(hasError) {}

  // Share of the pipeline done, 0 to 100.
  float PercentProgress() const { return percentProgress_; }
  // Text for the loading screen.
  const std::string& StatusMessage() const { return statusMessage_; }
  // Every step has finished.
  bool IsCompleted() const { return isCompleted_; }
  // A step has failed; the message says why.
  bool HasError() const { return hasError_; }

 private:
  float percentProgress_ = 0.0f;
  std::string statusMessage_;
  bool isCompleted_ = false;
  bool hasError_ = false;
};

// Trace form {"PercentProgress": p, "StatusMessage": s, "IsCompleted": b, "HasError": b};
// declared beside the signal so the bus always finds it (see signal_trace_data.h).
nlohmann::json TraceData(const PreparationStatusSignal& signal);

}  // namespace TessarinFramework::Modules::PreparationGame
