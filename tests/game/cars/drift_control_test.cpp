/*
 * Checks how a car's drift control keeps track of the turns it is in and what it answers about
 * angle, speed limit and success. Turns are entered and left by direct calls, without a physics
 * world reporting them. The control holds a current turn and at most one next turn: the current
 * one decides the angle and success, while the limit is the lower of the two passage speeds.
 */
#include "game/cars/drift_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/track/turn.h"
#include "support/test_world.h"

namespace TessarinFramework::Game {
namespace {

using Track::Turn;

// A car's drift control and three turns: A (angle 20, passage 30), B (angle -15, passage 20)
// and Flat (angle 0, passage 25), plus Ignored (angle 10, passage 30, never fails).
class DriftControlTest : public testing::Test {
 protected:
  // The pointers are filled in when LoadScene runs the builder, so they are null before that.
  void SetUp() override {
    world_.AddScene("Turns", [this](Engine::Scene& scene) {
      drift_ = &scene.CreateObject("Car").AddComponent<DriftControl>();
      a_ = &MakeTurn(scene, "A", 20.f, 30.f, false);
      b_ = &MakeTurn(scene, "B", -15.f, 20.f, false);
      flat_ = &MakeTurn(scene, "Flat", 0.f, 25.f, false);
      ignored_ = &MakeTurn(scene, "Ignored", 10.f, 30.f, true);
    });
    world_.LoadScene("Turns");
  }
  static Turn& MakeTurn(Engine::Scene& scene, const char* name, float angle, float passage, bool ignore) {
    Turn& turn = scene.CreateObject(name).AddComponent<Turn>();
    turn.driftAngle = angle;
    turn.isIgnorePassageSpeed = ignore;
    turn.SetPassageSpeed(passage);
    return turn;
  }
  Turn* ByName(char name) {
    switch (name) {
      case 'A':
        return a_;
      case 'B':
        return b_;
      case 'F':
        return flat_;
      // Any letter other than A, B and F gives the turn that never fails; the table writes it as
      // I.
      default:
        return ignored_;
    }
  }

  Engine::Testing::TestWorld world_;
  DriftControl* drift_ = nullptr;
  Turn *a_ = nullptr, *b_ = nullptr, *flat_ = nullptr, *ignored_ = nullptr;
};

struct TurnSteps {
  std::string name;
  std::string steps;  // "+A" enter A, "-" leave any Drift volume
  float driftAngle;
  // Empty means no limit at all, which is not the same as a limit of 0.
  std::optional<float> maxSpeed;
  bool inTurn;
  std::vector<std::pair<float, bool>> success;  // speed -> IsSuccess
};

TEST_F(DriftControlTest, StateTable) {
  // In "+A+B" the limit is the lower of 30 and 20, so 20, but success is asked of A alone: 25
  // passes and 30 fails. In "+A+B+F" Flat takes B's place, so the limit becomes 25 while A still
  // lets 29 pass.
  const std::vector<TurnSteps> table = {
      {"outside every turn", "", 0.f, std::nullopt, false, {{0.f, true}, {1000.f, true}}},
      {"in one turn: strictly below the passage speed",
       "+A",
       20.f,
       30.f,
       true,
       {{29.9f, true}, {30.f, false}, {30.1f, false}}},
      {"ignore flag never fails", "+I", 10.f, 30.f, true, {{100.f, true}, {30.f, true}}},
      {"second overlapping turn: angle of the first, lower limit, first decides",
       "+A+B",
       20.f,
       20.f,
       true,
       {{25.f, true}, {29.9f, true}, {30.f, false}}},
      {"leaving promotes the next turn", "+A+B-", -15.f, 20.f, true, {{19.9f, true}, {20.f, false}}},
      {"leaving the only turn", "+A-", 0.f, std::nullopt, false, {{50.f, true}}},
      {"leaving both", "+A+B--", 0.f, std::nullopt, false, {{50.f, true}}},
      {"a third volume replaces the next turn", "+A+B+F", 20.f, 25.f, true, {{29.f, true}}},
      {"turn with angle 0 still limits", "+F", 0.f, 25.f, true, {{24.9f, true}, {25.f, false}}},
      {"leave without a turn stays empty", "-", 0.f, std::nullopt, false, {{1.f, true}}},
  };
  // One drift control serves all rows, so each row first leaves whatever turns the row before left
  // behind.
  for (const TurnSteps& c : table) {
    SCOPED_TRACE(c.name);
    while (drift_->InTurn()) drift_->LeaveTurn();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      if (c.steps[i] == '+') {
        // The index moves on to the letter after the plus sign, so "+A+B-" reads as enter A, enter
        // B, leave.
        drift_->EnterTurn(*ByName(c.steps[++i]));
      } else {
        drift_->LeaveTurn();
      }
    }
    EXPECT_EQ(drift_->DriftAngle(), c.driftAngle);
    EXPECT_EQ(drift_->MaxSpeedOnTurn(), c.maxSpeed);
    EXPECT_EQ(drift_->InTurn(), c.inTurn);
    for (const auto& [speed, ok] : c.success) EXPECT_EQ(drift_->IsSuccess(speed), ok) << "speed " << speed;
  }
}

// A destroyed turn stops counting at the moment it is destroyed, although its memory lives on
// until the frame ends: a car must not fail, nor be held back, on a turn that is gone.
TEST_F(DriftControlTest, ATurnThatGoesAwayNoLongerCounts) {
  struct Case {
    const char* name;
    std::function<void(Engine::World&, Engine::GameObject&)> destroy;
  };
  const Case cases[] = {
      {"destroyed now, asked in the same frame", [](Engine::World& w, Engine::GameObject& o) { w.DestroyNow(o); }},
      {"destroyed at the end of a frame",
       [this](Engine::World& w, Engine::GameObject& o) {
         // Destroy takes effect only when the frame ends, so a step is needed before the control
         // is asked.
         w.Destroy(o);
         world_.Step();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case destroys its turn, so each needs a new one.
    Turn& doomed = MakeTurn(drift_->GetGameObject().GetScene(), "Doomed", 20.f, 30.f, false);
    drift_->EnterTurn(doomed);
    ASSERT_EQ(drift_->CurrentTurn(), &doomed);
    c.destroy(world_.GetWorld(), doomed.GetGameObject());
    // From here on doomed must not be touched: in the second case its memory is already gone. The
    // checks ask the drift control only.
    EXPECT_EQ(drift_->CurrentTurn(), nullptr);
    EXPECT_FALSE(drift_->InTurn());
    // 100 is far above the destroyed turn's 30, so this passes only if that turn no longer counts.
    EXPECT_TRUE(drift_->IsSuccess(100.f));
    EXPECT_EQ(drift_->MaxSpeedOnTurn(), std::nullopt);
  }
}

}  // namespace
}  // namespace TessarinFramework::Game
