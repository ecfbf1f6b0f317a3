// Deliberately without <nlohmann/json.hpp>: this file fires a signal the way a game file does.
#include "fire_without_json.h"

#include "engine/di/signal_bus.h"

namespace Engine::Di::FireWithoutJson {

template <class T>
concept Complete = requires {
  sizeof(T);
};
// Also keeps the bus header light: should it bring the full JSON library back, this fails.
static_assert(!Complete<nlohmann::json>, "the signal bus header must not need the full JSON library");

void FirePitStop(SignalBus& bus, int lane) { bus.Fire(PitStopSignal{lane}); }

}  // namespace Engine::Di::FireWithoutJson
