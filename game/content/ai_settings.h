#pragma once
// AISettings: the computer cars' driving profiles (AIData), by id.

#include <cstdint>
#include <vector>

#include "game/content/ai_action.h"
#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings::Game {

// The action enumeration lives in the game's namespace; records here name it unqualified.
using ::TessarinFramework::Game::AIAction;

// Driving profile of a computer-driven car; percentages 0 to 100.
struct AIData {
  // Behaviour while the distance to the player (player's race progress minus this car's,
  // a fraction of the whole race) lies in [fromDistance, toDistance], both ends inclusive.
  struct RangeAction {
    float fromDistance = 0.01f;        // = 0.01; lower end, -1 to 1
    float toDistance = 0.02f;          // = 0.02; upper end, -1 to 1
    AIAction action = AIAction::None;  // = None
    float chanceAction = 0.0f;         // = 0; chance used by RaiseSpeedWithFailTurn

    // Lower end of the range (inclusive).
    float FromDistance() const { return fromDistance; }
    // Upper end of the range (inclusive).
    float ToDistance() const { return toDistance; }
    // What the car does while the distance lies in the range.
    AIAction Action() const { return action; }
    // Chance per frame used by RaiseSpeedWithFailTurn, percent.
    float ChanceAction() const { return chanceAction; }

    bool operator==(const RangeAction&) const = default;

    // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
    template <class Self, class V>
    static void VisitFields(Self& self, V&& v) {
      v("fromDistance", self.fromDistance, Range{-1, 1});
      v("toDistance", self.toDistance, Range{-1, 1});
      v("action", self.action);
      v("chanceAction", self.chanceAction, Range{0, 100});
    }
  };

  int32_t id = 0;                                // = 0; key of the profile
  float minSpeedPercent = 0.0f;                  // = 0; lower edge of the speed band, % of maxSpeed
  float maxSpeedPercent = 100.0f;                // = 100; upper edge of the speed band, % of maxSpeed
  float chanceRaiseSpeedOnLinePercent = 90.0f;   // = 90; chance per frame to accelerate on a straight
  float chanceBelowSpeedOnLinePercent = 10.0f;   // = 10; chance per frame to brake on a straight
  float chanceRaiseSpeedOnTurnPercent = 20.0f;   // = 20; chance per frame to accelerate in a turn
  float chanceBelowSpeedOnTurnPercent = 100.0f;  // = 100; chance per frame to brake in a turn
  std::vector<RangeAction> aroundPlayer;         // = empty; first matching range wins

  // Key of the profile.
  int32_t Id() const { return id; }
  // Lower edge of the speed band, percent of the car's maxSpeed.
  float MinSpeedPercent() const { return minSpeedPercent; }
  // Upper edge of the speed band, percent of the car's maxSpeed.
  float MaxSpeedPercent() const { return maxSpeedPercent; }
  // Chance per frame to accelerate on a straight.
  float ChanceRaiseSpeedOnLinePercent() const { return chanceRaiseSpeedOnLinePercent; }
  // Chance per frame to brake on a straight when not accelerating.
  float ChanceBelowSpeedOnLinePercent() const { return chanceBelowSpeedOnLinePercent; }
  // Chance per frame to accelerate in a turn.
  float ChanceRaiseSpeedOnTurnPercent() const { return chanceRaiseSpeedOnTurnPercent; }
  // Chance per frame to brake in a turn when not accelerating.
  float ChanceBelowSpeedOnTurnPercent() const { return chanceBelowSpeedOnTurnPercent; }
  // Behaviour by distance to the player, first match wins.
  const std::vector<RangeAction>& AroundPlayer() const { return aroundPlayer; }

  bool operator==(const AIData&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("id", self.id, Range{0, 9999});
    v("minSpeedPercent", self.minSpeedPercent, Range{0, 200});
    v("maxSpeedPercent", self.maxSpeedPercent, Range{0, 200});
    v("chanceRaiseSpeedOnLinePercent", self.chanceRaiseSpeedOnLinePercent, Range{0, 100});
    v("chanceBelowSpeedOnLinePercent", self.chanceBelowSpeedOnLinePercent, Range{0, 100});
    v("chanceRaiseSpeedOnTurnPercent", self.chanceRaiseSpeedOnTurnPercent, Range{0, 100});
    v("chanceBelowSpeedOnTurnPercent", self.chanceBelowSpeedOnTurnPercent, Range{0, 100});
    v("aroundPlayer", self.aroundPlayer);
  }
};

// The driving profiles of all computer-driven cars.
struct AISettings {
  std::vector<AIData> aiDataList;  // = empty; authored profiles

  // First profile in list order with this id, or nullptr (valid while this record lives
  // and its list is not changed).
  const AIData* GetAIData(int32_t id) const;

  bool operator==(const AISettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("aiDataList", self.aiDataList);
  }
};

}  // namespace TessarinFramework::Game::Settings::Game
