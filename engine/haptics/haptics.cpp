#include "engine/haptics/haptics.h"

#include "engine/log/log.h"

namespace Engine {

void Haptics::DefaultPulse() {
  ++pulseCount_;
  world_.GetLog().Debug("Haptics", "default pulse");
  if (!world_.IsHeadless()) VibrateDevice(kDefaultPulseMilliseconds);
  onPulse.Invoke(kDefaultPulseMilliseconds);
}

}  // namespace Engine
