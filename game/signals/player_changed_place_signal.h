#pragma once
// PlayerChangedPlaceSignal: the player's place in the race has changed.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// The player's place in the race has changed.
class PlayerChangedPlaceSignal {
 public:
  // All properties at their zero values.
  PlayerChangedPlaceSignal() = default;
  // Sets every property, in the order they are listed below.
  explicit PlayerChangedPlaceSignal(int32_t placeNumber) : placeNumber_(placeNumber) {}

  // The player's new place, from 1.
  int32_t PlaceNumber() const { return placeNumber_; }
  void SetPlaceNumber(int32_t value) { placeNumber_ = value; }

 private:
  int32_t placeNumber_ = 0;
};

// Trace form {"PlaceNumber": n}; declared beside the signal so the bus always finds it (see
// signal_trace_data.h).
nlohmann::json TraceData(const PlayerChangedPlaceSignal& signal);

}  // namespace TessarinFramework::Game::Signals
