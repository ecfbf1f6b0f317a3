#include "engine/di/signal_bus.h"

#include <algorithm>
#include <atomic>

#include "engine/log/log.h"

namespace Engine::Di {

size_t SignalBus::NextTypeId() {
  // Type ids are fixed once per process and never change; they only index the slots.
  static std::atomic<size_t> next{0};
  return next++;
}

void SignalBus::Compact(Slot& slot) {
  std::erase_if(slot.subscribers, [](const Subscriber& s) { return !s.live; });
  slot.dirty = false;
}

void SignalBus::WarnNoSubscriber(Slot& slot) {
  if (slot.optional || slot.warned) return;
  slot.warned = true;
  if (log_) log_->Warning("SignalBus", "'" + slot.name + "' was fired with no subscriber (reported once)");
}

void SignalBus::ThrowUndeclared(const std::string& name, const char* action) {
  throw SignalError("SignalBus: cannot " + std::string(action) + " '" + name +
                    "': the signal is not declared; declare it in an installer with DeclareSignal<" + name + ">()");
}

}  // namespace Engine::Di
