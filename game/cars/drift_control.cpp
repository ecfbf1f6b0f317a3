/*
 * Keeps up to two turns, current and next, as a short queue fed by trigger notifications, and
 * answers speed and angle questions from it. The turns are held weakly, so one that has been
 * destroyed reads as no turn. The drift angle is a copy, taken when a turn becomes current.
 */
#include "game/cars/drift_control.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "game/tag_consts.h"
#include "game/track/turn.h"

namespace TessarinFramework::Game {

Track::Turn* DriftControl::CurrentTurn() const { return currentTurn_.Get(); }

Track::Turn* DriftControl::NextTurn() const { return nextTurn_.Get(); }

bool DriftControl::InTurn() const { return currentTurn_.Exists() || nextTurn_.Exists(); }

// Example: passage speeds of 30 (current) and 22 (next) give 22. IsSuccess looks at the current
// turn alone, so a speed of 25 passes there, while exactly 30 does not.
std::optional<float> DriftControl::MaxSpeedOnTurn() const {
  const Track::Turn* current = currentTurn_.Get();
  if (!current) return std::nullopt;
  if (const Track::Turn* next = nextTurn_.Get()) return std::min(current->PassageSpeed(), next->PassageSpeed());
  return current->PassageSpeed();
}

bool DriftControl::IsSuccess(float currentSpeed) const {
  const Track::Turn* current = currentTurn_.Get();
  if (!current || current->IsIgnorePassageSpeed()) return true;
  return currentSpeed < current->PassageSpeed();
}

// With both places taken, a further turn replaces the waiting one; the drift angle stays that of
// the current turn.
void DriftControl::EnterTurn(Track::Turn& turn) {
  if (!currentTurn_.Exists()) {
    currentTurn_ = &turn;
    driftAngle_ = turn.DriftAngle();
  } else {
    nextTurn_ = &turn;
  }
}

// Example: entering A, then B, then leaving A makes B current with B's angle; leaving B empties
// both places and sets the angle to 0.
void DriftControl::LeaveTurn() {
  currentTurn_ = nextTurn_;
  nextTurn_.Reset();
  const Track::Turn* current = currentTurn_.Get();
  driftAngle_ = current ? current->DriftAngle() : 0.f;
}

void DriftControl::OnTriggerEntered(Engine::Collider& other) {
  Engine::GameObject& volume = other.GetGameObject();
  if (!volume.CompareTag(TagConsts::TURN_DRIFT)) return;
  if (auto* turn = volume.GetComponent<Track::Turn>()) {
    EnterTurn(*turn);
  } else {
    // The level builder refuses such volumes; one made by other code is reported, not followed.
    GetWorld().GetLog().Error("DriftControl", "'" + GetGameObject().Name() + "' entered the volume '" + volume.Name() +
                                                  "' tagged Drift, which has no Turn; ignored");
  }
}

// A tagged volume without a Turn was not queued on entry, so leaving it must not shift the queue.
void DriftControl::OnTriggerLeft(Engine::Collider& other) {
  Engine::GameObject& volume = other.GetGameObject();
  if (!volume.CompareTag(TagConsts::TURN_DRIFT) || !volume.GetComponent<Track::Turn>()) return;
  LeaveTurn();
}

}  // namespace TessarinFramework::Game
