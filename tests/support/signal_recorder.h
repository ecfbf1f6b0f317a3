#pragma once
// SignalRecorder: keeps the signals fired on one or more buses, in firing order, for tests.
//
// Names, counts and frames need nothing more than this header. A test that reads a record's
// properties (`Fired::data`) includes <nlohmann/json.hpp> itself; the others compile without it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Time;
namespace Di {
class SignalBus;
}
}  // namespace Engine

namespace Engine::Testing {

// A recorder must not outlive a bus it is attached to unless DetachAll ran first (declare it
// after the bus).
class SignalRecorder {
 public:
  struct Fired {
    std::string name;            // short type name, e.g. "LevelLoadedSignal"
    const nlohmann::json& data;  // its properties (the signal's TraceData), {} when it has none;
                                 // kept by the recorder until Clear or its end
    int64_t frame = 0;           // frame count when fired (0 before the first frame)
  };

  SignalRecorder();
  SignalRecorder(const SignalRecorder&) = delete;
  SignalRecorder& operator=(const SignalRecorder&) = delete;
  ~SignalRecorder();

  // Starts recording a bus (once; a second Attach of the same bus does nothing); time
  // (optional) stamps each record with the frame.
  void Attach(Di::SignalBus& bus, const Time* time = nullptr);
  // Stops recording every bus.
  void DetachAll();
  bool IsAttached() const { return !hooks_.empty(); }

  const std::vector<Fired>& All() const { return fired_; }
  // Names in firing order.
  std::vector<std::string> Names() const;
  // Names in firing order, only those listed (to check a sequence among others).
  std::vector<std::string> NamesAmong(const std::vector<std::string>& wanted) const;
  int Count(std::string_view name) const;
  // The last record of that name, or nullptr.
  const Fired* Last(std::string_view name) const;
  // Forgets every record (and the properties they refer to).
  void Clear();

 private:
  struct Hook {
    Di::SignalBus* bus;
    size_t id;
  };
  struct DataStore;  // the records' properties, at stable addresses

  void Record(const std::string& name, const nlohmann::json& data, const Time* time);

  std::vector<Hook> hooks_;
  std::unique_ptr<DataStore> data_;
  std::vector<Fired> fired_;
};

}  // namespace Engine::Testing
