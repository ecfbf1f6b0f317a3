/*
 * Turns one snapshot of the race into one speed command per frame. Init pairs the car's record
 * with its profile and derives the speed band; Drive then fills an AIView, passes it to DecideAI
 * and hands the resulting move and bound to the speed control. DecideAI touches no component, so
 * its result depends on the profile, the view and the draws alone. Init must come before the first
 * Drive.
 */
#include "game/cars/ai_control.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/di/signal_bus.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/cars/drift_control.h"
#include "game/cars/player_control.h"
#include "game/cars/speed_control.h"
#include "game/content/ai_settings.h"
#include "game/content/cars_settings.h"
#include "game/signals/circle_complete_signal.h"
#include "game/tag_consts.h"

namespace TessarinFramework::Game {

using Settings::Game::AIData;
using Move = AIDecision::Move;

namespace {

// A chance in percent passes a draw from 1 to 100 when it is at least the draw.
bool Passes(float chance, int draw) { return chance >= static_cast<float>(draw); }

// Tries to accelerate first and to brake second. The second draw follows whenever the first step
// gave no result, even if its chance passed but the speed was already at the top. With chances 30
// and 50, draws of 31 and 50 skip the raise and brake, provided the speed is above both lower
// limits.
AIDecision ChanceRule(AIAction action, float raiseChance, float belowChance, const AIView& view,
                      const AIRandomSource& random) {
  if (Passes(raiseChance, random(1, 100)) && view.speed < view.maxAISpeed) return {action, Move::Raise, std::nullopt};
  if (Passes(belowChance, random(1, 100)) && view.speed > view.minAISpeed && view.speed > view.startSpeed)
    return {action, Move::Below, view.minAISpeed};
  return {action, Move::Keep, std::nullopt};
}

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

AIDecision DecideAI(const AIData& data, const AIView& view, const AIRandomSource& random) {
  AIAction action = AIAction::None;
  float chanceAction = 0.f;
  // Both ends of a range count and the first match wins, so the order of overlapping ranges
  // matters. A distance outside them all leaves None, which goes by the chances for line or turn.
  for (const AIData::RangeAction& range : data.AroundPlayer()) {
    if (range.FromDistance() <= view.toPlayer && view.toPlayer <= range.ToDistance()) {
      action = range.Action();
      chanceAction = range.ChanceAction();
      break;
    }
  }
  // Settled before the switch, so that the decision carries the action really used.
  if (action == AIAction::RandomSpeed) action = random(0, 1) == 0 ? AIAction::RaiseSpeed : AIAction::BelowSpeed;

  const bool inTurn = view.driftAngle != 0.f;
  const std::optional<float>& m = view.maxSpeedOnTurn;
  switch (action) {
    case AIAction::None:
      return inTurn ? ChanceRule(action, data.ChanceRaiseSpeedOnTurnPercent(), data.ChanceBelowSpeedOnTurnPercent(),
                                 view, random)
                    : ChanceRule(action, data.ChanceRaiseSpeedOnLinePercent(), data.ChanceBelowSpeedOnLinePercent(),
                                 view, random);
    case AIAction::HoldSpeed:
      if (inTurn && m && view.speed > *m) return {action, Move::Raise, *m};
      return {action, Move::Keep, std::nullopt};
    case AIAction::BelowSpeed:
      // The higher speed is the floor: start speed 10 and a band from 8 give 10.
      return {action, Move::Below, std::max(view.startSpeed, view.minAISpeed)};
    case AIAction::RaiseSpeed:
      if (inTurn && m) return {action, Move::Raise, std::min(view.maxAISpeed, *m)};
      return {action, Move::Raise, view.maxAISpeed};
    case AIAction::RaiseSpeedWithFailTurn:
      if (Passes(chanceAction, random(1, 100))) return {action, Move::Raise, std::nullopt};
      return {action, Move::Keep, std::nullopt};
    case AIAction::RandomSpeed:
      break;
  }
  return {action, Move::Keep, std::nullopt};
}

void AIControl::Constructor(Settings::Game::AISettings& aiSettings, PlayerControl& player) {
  aiSettings_ = &aiSettings;
  player_ = &player;
}

void AIControl::Init() {
  carData_ = FindOwnCarData();
  aiData_ = aiSettings_ ? aiSettings_->GetAIData(aiId) : nullptr;
  if (!aiData_) {
    GetWorld().GetLog().Error("Cars", "'" + GetGameObject().Name() + "': aiId " + std::to_string(aiId) +
                                          " matches no profile in AISettings; the car stays at the start");
    // Without a record the base neither sets up the speed control nor lets the race start activate
    // the car.
    carData_ = nullptr;
  }
  if (carData_ && aiData_) {
    // Percentages of the record's top speed: 40 percent of 50 gives 20.
    minAISpeedToCar_ = carData_->MaxSpeed() * aiData_->MinSpeedPercent() / 100.f;
    maxAISpeedToCar_ = carData_->MaxSpeed() * aiData_->MaxSpeedPercent() / 100.f;
  }
  // A source that is already set is kept, also when Init runs again, so the world's generator is
  // drawn from at most once per car.
  if (!random_) {
    ownRandom_.Reseed(GetWorld().GetRandom().NextU64());
    random_ = [this](int minInclusive, int maxInclusive) { return ownRandom_.Range(minInclusive, maxInclusive + 1); };
  }
  BaseCarControl::Init();
}

void AIControl::OnBeforeFirstUpdate() {
  Init();
  BaseCarControl::OnBeforeFirstUpdate();
}

void AIControl::OnFrame() {
  BaseCarControl::OnFrame();
  // The base update may have just failed the car and disabled this component; the IsEnabled test
  // keeps it from driving in that same frame.
  if (!IsActive() || !carData_ || !aiData_ || !speedControl || !driftControl || !IsEnabled()) return;
  Drive();
}

void AIControl::Drive() {
  AIView view;
  // Progress is a share of the whole race: 0.05 means the player leads by 5 percent of it, a
  // negative value that the player is behind.
  view.toPlayer = (player_ ? player_->RaceProgress() : 0.f) - RaceProgress();
  view.driftAngle = driftControl->DriftAngle();
  view.maxSpeedOnTurn = driftControl->MaxSpeedOnTurn();
  view.speed = speedControl->Speed();
  view.startSpeed = carData_->StartSpeed();
  view.minAISpeed = minAISpeedToCar_;
  view.maxAISpeed = maxAISpeedToCar_;
  lastDecision_ = DecideAI(*aiData_, view, random_);
  switch (lastDecision_.move) {
    case Move::Raise:
      speedControl->Raise(lastDecision_.bound);
      break;
    case Move::Below:
      speedControl->Below(lastDecision_.bound);
      break;
    case Move::Keep:
      break;
  }
  if (debugText && debugText->GetGameObject().IsActiveSelf()) {
    debugData_.clear();
    debugData_ += "Speed: " + Format("%.0f", speedControl->Speed()) + "\n";
    debugData_ += "Action: " + std::string(AIActionName(lastDecision_.action)) + "\n";
    debugData_ += "To Player: " + Format("%.3f", view.toPlayer) + "\n";
    debugText->text = debugData_;
  }
}

void AIControl::OnTriggerEntered(Engine::Collider& other) {
  // The base ignores some crossings, such as those of a failed car; comparing the lap number
  // around the call tells whether this one counted.
  const int32_t before = CurrentCircleNumber();
  BaseCarControl::OnTriggerEntered(other);
  if (!other.GetGameObject().CompareTag(TagConsts::START_LINE) || CurrentCircleNumber() == before) return;
  signalBus_->Fire(Signals::CircleCompleteSignal(false, CurrentCircleNumber()));
}

}  // namespace TessarinFramework::Game
