#pragma once
// LevelLoadedSignal: a level scene has loaded and is the active scene.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// A level scene has finished loading and is the active scene.
class LevelLoadedSignal {
 public:
  // All properties at their zero values.
  LevelLoadedSignal() = default;
  // Sets every property, in the order they are listed below.
  explicit LevelLoadedSignal(int32_t levelNumber) : levelNumber_(levelNumber) {}

  // Level that is now loaded and active, from 1.
  int32_t LevelNumber() const { return levelNumber_; }
  void SetLevelNumber(int32_t value) { levelNumber_ = value; }

 private:
  int32_t levelNumber_ = 0;
};

// Trace form {"LevelNumber": n}; declared beside the signal so the bus always finds it (see
// signal_trace_data.h).
nlohmann::json TraceData(const LevelLoadedSignal& signal);

}  // namespace TessarinFramework::Game::Signals
