#include "engine/di/signal_bus.h"

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>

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

void SignalBus::Trace(const Slot& slot, const void* signal) {
  nlohmann::json data = nlohmann::json::object();
  if (slot.traceData) slot.traceData(signal, data);
  if (trace_) trace_(slot.name, data);
  // A copy: an observer may add or remove observers.
  const auto observers = observers_;
  for (const auto& [id, hook] : observers) hook(slot.name, data);
}

void SignalBus::Dispatch(Slot& slot, const void* signal) {
  const size_t count = slot.subscribers.size();
  if (count == 0) {
    NoteNoSubscriber(slot);
    return;
  }
  ++slot.firing;
  struct Guard {
    SignalBus& bus;
    Slot& slot;
    ~Guard() {
      if (--slot.firing == 0 && slot.dirty) bus.Compact(slot);
    }
  } guard{*this, slot};
  bool called = false;
  // By index and up to the count at the start: handlers added meanwhile wait for the
  // next fire, and a nested Subscribe may grow (move) the list under us.
  for (size_t i = 0; i < count; ++i) {
    Subscriber& sub = slot.subscribers[i];
    if (!sub.live) continue;
    if (sub.component && (sub.token.expired() || sub.component->IsDestroyed())) {
      sub.live = false;
      slot.dirty = true;
      continue;
    }
    called = true;
    // The thunk reads the method before it calls it, so a nested Subscribe that moves
    // the list cannot pull the bytes from under it.
    sub.thunk(sub.object, signal, sub.method);
  }
  if (!called) NoteNoSubscriber(slot);
}

void SignalBus::UnsubscribeAll(const void* object) {
  for (auto& slot : slots_) {
    if (!slot) continue;
    for (auto& sub : slot->subscribers)
      if (sub.live && sub.object == object) {
        sub.live = false;
        slot->dirty = true;
      }
    if (slot->firing == 0 && slot->dirty) Compact(*slot);
  }
}

void SignalBus::Compact(Slot& slot) {
  std::erase_if(slot.subscribers, [](const Subscriber& s) { return !s.live; });
  slot.dirty = false;
}

void SignalBus::NoteNoSubscriber(Slot& slot) {
  // Declared signals are often announcements nobody needs to hear, so this is no warning:
  // a normal run stays quiet and a warning keeps its weight.
  if (slot.optional || slot.noted) return;
  slot.noted = true;
  if (log_) log_->Debug("SignalBus", "'" + slot.name + "' was fired with no subscriber (reported once)");
}

void SignalBus::ThrowUndeclared(const std::string& name, const char* action) {
  throw SignalError("SignalBus: cannot " + std::string(action) + " '" + name +
                    "': the signal is not declared; declare it in an installer with DeclareSignal<" + name + ">()");
}

}  // namespace Engine::Di
