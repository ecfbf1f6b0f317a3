#pragma once
// The bot's way past the screens of headless runs: when a screen takes a tap (the finish
// screen, the reward-progress screen, the car showcase once their hints are up, the OK
// button of a first-car or first-track screen, the BUILD button of the car-building
// workshop), it waits a moment, as a player reads, then taps there; otherwise the racing
// feed it wraps drives the finger, pressed low on the screen where a thumb rests.
//
//   world.GetInput().SetFeed(UI::MakeTapToContinueFeed(world, MakeCarefulBotFeed(world)));
//
// The racing feed runs on an input of its own; only whether it holds the finger is taken
// over, so the remote control follows a thumb and not the middle of the screen.
#include <glm/glm.hpp>
#include <optional>

#include "engine/core/input.h"

namespace Engine {
class World;
}

namespace TessarinFramework::Game::UI {

// Seconds the bot looks at a screen that takes a tap before it taps.
inline constexpr float kBotReactionSeconds = 1.f;

// Where to tap to go on from the screen shown now (screen pixels), or none when no screen
// takes a tap at the moment.
std::optional<glm::vec2> TapToContinueTarget(Engine::World& world);

// Wraps a racing feed (it may be empty: the finger then stays up while racing).
Engine::Input::Feed MakeTapToContinueFeed(Engine::World& world, Engine::Input::Feed racing,
                                          float reactionSeconds = kBotReactionSeconds);

}  // namespace TessarinFramework::Game::UI
