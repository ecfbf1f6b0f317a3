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

SignalBus::Slot& SignalBus::MakeSlot(size_t id, std::string name) {
  if (id >= slots_.size()) slots_.resize(id + 1);
  slots_[id] = std::make_unique<Slot>();
  slots_[id]->name = std::move(name);
  return *slots_[id];
}

size_t SignalBus::AddTraceHook(TraceHook hook) {
  const size_t id = nextObserverId_++;
  if (hook) observers_.emplace_back(id, std::move(hook));
  UpdateTracing();
  return id;
}

void SignalBus::RemoveTraceHook(size_t id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
  UpdateTracing();
}

void SignalBus::SendTrace(const std::string& name, const nlohmann::json& data) {
  if (trace_) trace_(name, data);
  // A copy: an observer may add or remove observers.
  const auto observers = observers_;
  for (const auto& [id, hook] : observers) hook(name, data);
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
