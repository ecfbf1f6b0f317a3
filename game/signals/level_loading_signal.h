#pragma once
// LevelLoadingSignal: a level's load has started.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace TessarinFramework::Game::Signals {

// A level load has started (the number is already stored).
class LevelLoadingSignal {
 public:
  // All properties at their zero values.
  LevelLoadingSignal() = default;
  // Sets every property, in the order they are listed below.
  explicit LevelLoadingSignal(int32_t levelNumber) : levelNumber_(levelNumber) {}

  // Level whose scene is being loaded, from 1.
  int32_t LevelNumber() const { return levelNumber_; }
  void SetLevelNumber(int32_t value) { levelNumber_ = value; }

 private:
  int32_t levelNumber_ = 0;
};

// Trace form {"LevelNumber": n}; declared beside the signal so the bus always finds it (see
// signal_trace_data.h).
nlohmann::json TraceData(const LevelLoadingSignal& signal);

}  // namespace TessarinFramework::Game::Signals
