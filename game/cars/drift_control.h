#pragma once
// DriftControl: follows which turns a car is in, from the trigger volumes tagged "Drift" it
// enters and leaves, and answers the car's questions about them: the current drift angle,
// the highest speed the turns allow and whether a speed passes the current turn.
//
// Two volumes may overlap: the first entered is the current turn, a further one waits as the
// next turn. Leaving any "Drift" volume promotes the next turn to current, whichever volume
// was left. The state changes only on trigger notifications, which reach the car also while
// this component is disabled (a failed car in flight), and disabling it clears nothing.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace TessarinFramework::Game::Track {
class Turn;
}

namespace TessarinFramework::Game {

class DriftControl : public Engine::Component {
 public:
  // Drift angle of the current turn, or 0 when there is none.
  float DriftAngle() const { return driftAngle_; }
  void SetDriftAngle(float angle) { driftAngle_ = angle; }

  // True while a current (or, failing that, a next) turn is set.
  bool InTurn() const;
  // The smaller passage speed of the current and next turns, that of the current turn
  // alone, or none when there is no current turn.
  std::optional<float> MaxSpeedOnTurn() const;
  // Whether currentSpeed passes the current turn: true without a turn or when the turn
  // ignores its passage speed, else currentSpeed strictly below the passage speed.
  bool IsSuccess(float currentSpeed) const;

  // The turns as they stand (for the computer driver, tests and tools).
  Track::Turn* CurrentTurn() const;
  Track::Turn* NextTurn() const;

  // Handles entering and leaving a turn's volume; exposed for callers without physics.
  void EnterTurn(Track::Turn& turn);
  void LeaveTurn();

 protected:
  void OnTriggerEntered(Engine::Collider& other) override;
  void OnTriggerLeft(Engine::Collider& other) override;

 private:
  float driftAngle_ = 0.f;
  Engine::Weak<Track::Turn> currentTurn_;
  Engine::Weak<Track::Turn> nextTurn_;
};

}  // namespace TessarinFramework::Game
