#pragma once
// Haptics: short vibration pulses for touch feedback.
//
// Every pulse is counted, written to the run's trace (when there is one) and reported to
// the pulse listeners. On a device that can vibrate (the browser's navigator.vibrate where it
// exists) the pulse is also felt; headless runs and desktop windows only count.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/world_system.h"
#include "engine/ui/callback_list.h"

namespace Engine {

class Haptics : public WorldSystem {
 public:
  // Length of the default pulse in milliseconds.
  static constexpr int kDefaultPulseMilliseconds = 30;

  explicit Haptics(World& world) : world_(world) {}

  // Gives one short pulse of the default strength and length (nothing while the gate says no).
  void DefaultPulse();
  // Asked before every pulse; a pulse it refuses is neither felt, counted, traced nor reported.
  // (= none: every pulse goes through)
  void SetGate(std::function<bool()> gate) { gate_ = std::move(gate); }
  // Pulses given since the run started.
  int64_t PulseCount() const { return pulseCount_; }
  // Called after every pulse with its length in milliseconds.
  CallbackList<int> onPulse;

 private:
  World& world_;
  std::function<bool()> gate_;
  int64_t pulseCount_ = 0;
};

// Vibrates the device for that long where the platform can (see haptics_device.cpp).
void VibrateDevice(int milliseconds);

}  // namespace Engine
