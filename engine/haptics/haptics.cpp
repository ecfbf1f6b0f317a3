/*
 * Gives the default pulse: the gate is asked first, so a refusal leaves no mark; then count, log,
 * vibration (unless headless), trace and finally the listeners.
 */
#include "engine/haptics/haptics.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Engine {

void Haptics::DefaultPulse() {
  if (gate_ && !gate_()) return;
  ++pulseCount_;
  world_.GetLog().Debug("Haptics", "default pulse");
  if (!world_.IsHeadless()) VibrateDevice(kDefaultPulseMilliseconds);
  if (world_.Tracing()) world_.Trace({{"haptics", "DefaultPulse"}, {"milliseconds", kDefaultPulseMilliseconds}});
  onPulse.Invoke(kDefaultPulseMilliseconds);
}

}  // namespace Engine
