#pragma once
// The human-like player bot (`--bot human`, and the simulator's default): it plays as a new
// player who reads the arrows. It wants the finger down while the arrow of the zone it is in
// (or, inside the turn after it, the last arrow it passed) would show green for its speed, and
// up while it would show yellow or red. But it acts late: each change of mind takes effect after
// a reaction time (drawn once per race from the settings' range, plus a per-decision jitter);
// some lifts come later still, some zones it enters lifting early (below green's edge by a
// margin), and on the first lap every lift comes a little later.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/input.h"
#include "game/content/human_bot_settings.h"

namespace Engine {
class World;
}

namespace TessarinFramework::Game {

// Uniform draws in [0, 1).
using HumanBotRandom = std::function<double()>;

// What the bot sees in a frame.
struct HumanBotView {
  double time = 0.0;                // game seconds
  float speed = 0.f;                // the car's speed
  std::optional<float> greenBelow;  // the arrow in view shows green below this speed; none: no arrow
  bool enteredZone = false;         // the car entered an arrow zone this frame
  bool firstLap = false;            // the car is on its first lap
};

// The bot's mind: decides each frame whether the finger is down. Draws come from the injected
// source, so a run's seed fixes every decision.
class HumanBotDriver {
 public:
  HumanBotDriver(const Settings::Game::HumanBotSettings& settings, HumanBotRandom random);

  // The finger's state after this frame.
  bool Decide(const HumanBotView& view);
  // The race's reaction time (before each decision's jitter).
  double ReactionSeconds() const { return reaction_; }

 private:
  bool Wants(const HumanBotView& view) const;
  double DelayFor(bool lift, bool firstLap);

  Settings::Game::HumanBotSettings settings_;
  HumanBotRandom random_;
  double reaction_ = 0.0;
  bool held_ = true;
  bool earlyInZone_ = false;
  std::optional<bool> pending_;  // the change of mind waiting for its moment
  double pendingAt_ = 0.0;
};

// A per-frame input feed playing the world's player car; its draws come from a generator of its
// own seeded from the run's seed, so the computer cars draw as they would with any other bot.
Engine::Input::Feed MakeHumanBotFeed(Engine::World& world, const Settings::Game::HumanBotSettings& settings,
                                     uint64_t seed);

}  // namespace TessarinFramework::Game
