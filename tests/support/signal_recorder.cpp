/*
 * Copies each signal that the attached buses report into one list, kept in firing order across all
 * of them. Attach installs a trace hook that calls Record, and the queries scan the list that
 * Record builds. A record refers to its properties in the separate DataStore, so the two are
 * filled and cleared together.
 */
#include "support/signal_recorder.h"

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/di/signal_bus.h"

namespace Engine::Testing {

// A deque never moves what it holds when it grows, so every Fired::data stays valid.
struct SignalRecorder::DataStore {
  std::deque<nlohmann::json> values;
};

SignalRecorder::SignalRecorder() : data_(std::make_unique<DataStore>()) {}

SignalRecorder::~SignalRecorder() { DetachAll(); }

void SignalRecorder::Attach(Di::SignalBus& bus, const Time* time) {
  if (std::any_of(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.bus == &bus; })) return;
  const size_t id =
      bus.AddTraceHook([this, time](const std::string& name, const nlohmann::json& data) { Record(name, data, time); });
  hooks_.push_back({&bus, id});
}

void SignalRecorder::DetachAll() {
  for (const Hook& h : hooks_) h.bus->RemoveTraceHook(h.id);
  hooks_.clear();
}

void SignalRecorder::Record(const std::string& name, const nlohmann::json& data, const Time* time) {
  // The record must refer to this stored copy, not to the argument, which need not outlive the
  // call.
  const nlohmann::json& kept = data_->values.emplace_back(data);
  fired_.push_back({name, kept, time ? time->FrameCount() : 0});
}

std::vector<std::string> SignalRecorder::Names() const {
  std::vector<std::string> out;
  for (const Fired& f : fired_) out.push_back(f.name);
  return out;
}

std::vector<std::string> SignalRecorder::NamesAmong(const std::vector<std::string>& wanted) const {
  std::vector<std::string> out;
  for (const Fired& f : fired_)
    if (std::find(wanted.begin(), wanted.end(), f.name) != wanted.end()) out.push_back(f.name);
  return out;
}

int SignalRecorder::Count(std::string_view name) const {
  return static_cast<int>(std::count_if(fired_.begin(), fired_.end(), [&](const Fired& f) { return f.name == name; }));
}

// Searches from the newest record back. The pointer goes into fired_, so a later Record or Clear
// can invalidate it.
const SignalRecorder::Fired* SignalRecorder::Last(std::string_view name) const {
  for (auto it = fired_.rbegin(); it != fired_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

void SignalRecorder::Clear() {
  // Records go before the values they refer to; the hooks stay, so recording continues.
  fired_.clear();
  data_->values.clear();
}

}  // namespace Engine::Testing
