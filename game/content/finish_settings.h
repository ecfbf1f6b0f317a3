#pragma once
// FinishSettings: the delays of the finish screen.

#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings::UI {

// Delays of the finish screen, seconds.
struct FinishSettings {
  float showDelay = 1.0f;           // = 1 s; from the level's completion to the finish screen
  float tapToContinueDelay = 2.0f;  // = 2 s; from the screen's appearance to the first accepted tap

  // Time from the level's completion to the finish screen.
  float ShowDelay() const { return showDelay; }
  // Time from the screen's appearance to the hint and the first accepted tap.
  float TapToContinueDelay() const { return tapToContinueDelay; }

  bool operator==(const FinishSettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("showDelay", self.showDelay, Range{0, 60});
    v("tapToContinueDelay", self.tapToContinueDelay, Range{0, 60});
  }
};

}  // namespace TessarinFramework::Game::Settings::UI
