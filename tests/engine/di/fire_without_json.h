#pragma once
// A signal fired from a file that sees nlohmann::json only forward-declared, as most of the
// game's firing files do: its trace properties must still come through the bus.
#include <nlohmann/json_fwd.hpp>

namespace Engine::Di {
class SignalBus;

namespace FireWithoutJson {

struct PitStopSignal {
  int Lane = 0;
};
// Defined beside the test that declares the signal.
nlohmann::json TraceData(const PitStopSignal& signal);

// Fires PitStopSignal{lane} on the bus, from fire_without_json.cpp.
void FirePitStop(SignalBus& bus, int lane);

}  // namespace FireWithoutJson
}  // namespace Engine::Di
