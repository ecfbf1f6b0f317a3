#pragma once
// LevelsSettings: per-level data (laps), repeating over the level numbers.

#include <cstdint>
#include <vector>

#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings::Game {

// Per-level data; the list repeats cyclically over the level numbers.
struct LevelData {
  int32_t circles = 3;  // = 3; laps of the level

  // Number of laps of the level.
  int32_t Circles() const { return circles; }

  bool operator==(const LevelData&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("circles", self.circles, Range{1, 99});
  }
};

// The per-level data of all levels.
struct LevelsSettings {
  std::vector<LevelData> levels;  // = empty; authored content must hold at least one entry

  // Data of a level (from 1): entry (levelNumber - 1) modulo the entry count. Level
  // numbers below 1 wrap the same way instead of indexing before the list, and an empty
  // list answers a default LevelData, so a bad number or asset never reads out of bounds.
  const LevelData& GetLevelData(int32_t levelNumber) const;

  bool operator==(const LevelsSettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("levels", self.levels);
  }
};

}  // namespace TessarinFramework::Game::Settings::Game
