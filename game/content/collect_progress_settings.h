#pragma once
// CollectProgressSettings: the timings of the reward-progress screen.

#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings::UI {

// Timings of the reward-progress screen.
struct CollectProgressSettings {
  float tapToContinueDelay = 2.0f;    // = 2 s; from showing the screen to the first accepted tap
  float progressFillingSpeed = 1.0f;  // = 1 per s; the fill animation takes 1 / speed seconds
  float betweenItemsDelay = 1.0f;     // = 1 s; pause after a fill, and before and after a reveal

  // Time from showing the screen to the hint and the first accepted tap.
  float TapToContinueDelay() const { return tapToContinueDelay; }
  // Speed of the bar's fill animation, per second.
  float ProgressFillingSpeed() const { return progressFillingSpeed; }
  // Pause after an item's fill, and before and after a reveal.
  float BetweenItemsDelay() const { return betweenItemsDelay; }

  bool operator==(const CollectProgressSettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("tapToContinueDelay", self.tapToContinueDelay, Range{0, 60});
    v("progressFillingSpeed", self.progressFillingSpeed, Range{0.01, 100});
    v("betweenItemsDelay", self.betweenItemsDelay, Range{0, 60});
  }
};

}  // namespace TessarinFramework::Game::Settings::UI
