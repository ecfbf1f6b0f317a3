#pragma once
// HumanBotSettings: how the human-like bot of headless runs and the simulator plays; a
// designer models a better or worse player by changing these (content/settings/HumanBot.json).
#include <string_view>

#include "game/content/content_error.h"
#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings::Game {

struct HumanBotSettings {
  float reactionMinSeconds = 0.2f;      // = 0.2 s; the race's reaction time is drawn from [min, max]
  float reactionMaxSeconds = 0.4f;      // = 0.4 s
  float reactionJitterSeconds = 0.06f;  // = 0.06 s; each decision adds a draw from [-jitter, +jitter]
  float lateLiftChancePercent = 20.f;   // = 20 %; a lift comes lateLiftExtraSeconds later still
  float lateLiftExtraSeconds = 0.3f;    // = 0.3 s
  float earlyLiftChancePercent = 10.f;  // = 10 %; in an arrow zone, lifts already this close below green's edge
  float earlyLiftMarginSpeed = 4.f;     // = 4 (speed units)
  float firstLapExtraSeconds = 0.15f;   // = 0.15 s; on the first lap every lift comes this much later

  bool operator==(const HumanBotSettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("reactionMinSeconds", self.reactionMinSeconds, Range{0, 5});
    v("reactionMaxSeconds", self.reactionMaxSeconds, Range{0, 5});
    v("reactionJitterSeconds", self.reactionJitterSeconds, Range{0, 5});
    v("lateLiftChancePercent", self.lateLiftChancePercent, Range{0, 100});
    v("lateLiftExtraSeconds", self.lateLiftExtraSeconds, Range{0, 5});
    v("earlyLiftChancePercent", self.earlyLiftChancePercent, Range{0, 100});
    v("earlyLiftMarginSpeed", self.earlyLiftMarginSpeed, Range{0, 100});
    v("firstLapExtraSeconds", self.firstLapExtraSeconds, Range{0, 5});
  }
};

// Reads content/settings/HumanBot.json strictly; a ContentError names file, key and expectation,
// also for a value out of its range, or a reaction range whose maximum is below its minimum.
HumanBotSettings ReadHumanBotSettings(std::string_view file);

}  // namespace TessarinFramework::Game::Settings::Game
