#pragma once
// The careful player bot of headless runs (`racer --bot careful`): it holds the finger and
// lifts it while the car is in an arrow zone at a speed that zone's arrow would not show in
// its safe colour, or in a turn at such a speed. (Lifting for the whole of a turn would brake
// the car to a standstill inside it and keep it there, so in a turn it only keeps below the
// safe speed of the last arrow zone it passed.) Without a player's car it holds.
#include "engine/core/input.h"

namespace Engine {
class World;
}

namespace TessarinFramework::Game {

class PlayerControl;

// Safe speed of a turn when the car has passed no arrow zone yet (an arrow's default).
inline constexpr float kCarefulBotDefaultSafeSpeed = 20.f;

// True when the careful bot holds the finger for this car; safeSpeed is the threshold used in a
// turn, and is updated from the arrow zone the car is in.
bool CarefulBotHolds(const PlayerControl& car, float& safeSpeed);

// A per-frame input feed for the world; it finds the active PlayerControl each frame.
Engine::Input::Feed MakeCarefulBotFeed(Engine::World& world);

}  // namespace TessarinFramework::Game
