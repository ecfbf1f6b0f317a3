#pragma once
// RaceCountdownSignal: one step of the start countdown.

#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// One step of the start countdown.
class RaceCountdownSignal {
 public:
  // All properties at their zero values.
  RaceCountdownSignal() = default;
  // Sets every property, in the order they are listed below.
  explicit RaceCountdownSignal(float countdown) : countdown_(countdown) {}

  // Seconds left before the start.
  float Countdown() const { return countdown_; }
  void SetCountdown(float value) { countdown_ = value; }

 private:
  float countdown_ = 0.0f;
};

// Trace form {"Countdown": seconds}; declared beside the signal so the bus always finds it (see
// signal_trace_data.h).
nlohmann::json TraceData(const RaceCountdownSignal& signal);

}  // namespace TessarinFramework::Game::Signals
