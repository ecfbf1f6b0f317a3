#pragma once
// AIControl: a computer-driven car. Every frame it decides whether to accelerate, brake or
// leave its speed alone, from whether it is on a straight or in a turn, how far the player
// is ahead of or behind it in the race, and draws against the chances of its profile
// (AIData). It reports its laps with CircleCompleteSignal (IsPlayer false).
//
// Draws come from a random source of the car's own: by default a generator seeded from the
// run's random numbers when the car initialises, so a run's seed fixes every decision.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/random/random.h"
#include "game/cars/base_car_control.h"
#include "game/content/ai_action.h"
#include "game/content/ai_settings.h"

namespace Engine::Ui {
class Text;
}

namespace TessarinFramework::Game {

class PlayerControl;

// Uniform integers from minInclusive to maxInclusive.
using AIRandomSource = std::function<int(int minInclusive, int maxInclusive)>;

// What a computer car sees when it decides.
struct AIView {
  float toPlayer = 0.f;                 // player's race progress minus this car's
  float driftAngle = 0.f;               // not 0: the car is in a turn
  std::optional<float> maxSpeedOnTurn;  // the drift control's limit
  float speed = 0.f;                    // current speed
  float startSpeed = 0.f;               // the record's startSpeed
  float minAISpeed = 0.f;               // lower edge of the speed band, absolute
  float maxAISpeed = 0.f;               // upper edge of the speed band, absolute
};

// What a computer car does this frame with its speed.
struct AIDecision {
  enum class Move { Keep, Raise, Below };
  AIAction action = AIAction::None;  // the action used (never RandomSpeed)
  Move move = Move::Keep;
  std::optional<float> bound;  // Raise: upper bound; Below: floor; none: no bound

  bool operator==(const AIDecision&) const = default;
};

// The decision of one frame; draws are made only when a step needs them.
AIDecision DecideAI(const Settings::Game::AIData& data, const AIView& view, const AIRandomSource& random);

class AIControl : public BaseCarControl {
 public:
  using InjectBase = BaseCarControl;

  // Authored.
  int32_t aiId = 0;                       // id of the car's profile in AISettings
  Engine::Ui::Text* debugText = nullptr;  // optional read-out of the decisions

  // Injected after the base.
  void Constructor(Settings::Game::AISettings& aiSettings, PlayerControl& player);

  // Takes the car's own record (never the remote one) and its profile, then the base Init.
  void Init() override;

  // Replaces the random source (tests inject one).
  void SetRandomSource(AIRandomSource random) { random_ = std::move(random); }
  // The profile (nullptr before Init, or when aiId matched no profile).
  const Settings::Game::AIData* GetAIData() const { return aiData_; }
  float MinAISpeedToCar() const { return minAISpeedToCar_; }
  float MaxAISpeedToCar() const { return maxAISpeedToCar_; }
  // The decision of the last frame in which the car drove.
  const AIDecision& LastDecision() const { return lastDecision_; }
  // The read-out text last shown in debugText.
  const std::string& DebugData() const { return debugData_; }

 protected:
  void OnBeforeFirstUpdate() override;
  void OnFrame() override;
  void OnTriggerEntered(Engine::Collider& other) override;

 private:
  void Drive();

  Settings::Game::AISettings* aiSettings_ = nullptr;
  PlayerControl* player_ = nullptr;
  const Settings::Game::AIData* aiData_ = nullptr;
  float minAISpeedToCar_ = 0.f;
  float maxAISpeedToCar_ = 0.f;
  std::string debugData_;
  AIDecision lastDecision_;
  AIRandomSource random_;
  Engine::Random ownRandom_;
};

}  // namespace TessarinFramework::Game
