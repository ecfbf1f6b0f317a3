#pragma once

#include <cstdint>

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

}  // namespace TessarinFramework::Game::Signals
