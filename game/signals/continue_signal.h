#pragma once
// ContinueSignal: the player has tapped on from a screen.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// The player tapped to go on from a screen.
class ContinueSignal {
 public:
  // All properties at their zero values.
  ContinueSignal() = default;
  // Sets every property, in the order they are listed below.
  ContinueSignal(bool isFinish, bool isCollectProgress) : isFinish_(isFinish), isCollectProgress_(isCollectProgress) {}

  // Sent from the finish screen.
  bool IsFinish() const { return isFinish_; }
  void SetIsFinish(bool value) { isFinish_ = value; }
  // The next level may be loaded.
  bool IsCollectProgress() const { return isCollectProgress_; }
  void SetIsCollectProgress(bool value) { isCollectProgress_ = value; }

 private:
  bool isFinish_ = false;
  bool isCollectProgress_ = false;
};

// Trace form {"IsFinish": b, "IsCollectProgress": b}; declared beside the signal so the bus always finds it
// (see signal_trace_data.h).
nlohmann::json TraceData(const ContinueSignal& signal);

}  // namespace TessarinFramework::Game::Signals
