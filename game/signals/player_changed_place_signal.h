#pragma once

#include <cstdint>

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

}  // namespace TessarinFramework::Game::Signals
