#pragma once
// CircleCompleteSignal: a car has crossed the start line.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// A car crossed the start line.
class CircleCompleteSignal {
 public:
  // All properties at their zero values.
  CircleCompleteSignal() = default;
  // Sets every property, in the order they are listed below.
  CircleCompleteSignal(bool isPlayer, int32_t number) : isPlayer_(isPlayer), number_(number) {}

  // Sent by the player's car.
  bool IsPlayer() const { return isPlayer_; }
  void SetIsPlayer(bool value) { isPlayer_ = value; }
  // The car's lap counter after this crossing, from 1.
  int32_t Number() const { return number_; }
  void SetNumber(int32_t value) { number_ = value; }

 private:
  bool isPlayer_ = false;
  int32_t number_ = 0;
};

// Trace form {"IsPlayer": b, "Number": lap}; declared beside the signal so the bus always finds it (see
// signal_trace_data.h).
nlohmann::json TraceData(const CircleCompleteSignal& signal);

}  // namespace TessarinFramework::Game::Signals
