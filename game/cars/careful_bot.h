#pragma once
// The careful player bot of headless runs (`racer --bot careful`): it holds the finger and
// lifts it while the player's car is in a turn, or in an arrow zone at a speed that zone's
// arrow would not show in its safe colour. Without a player's car (menus, loading) it holds.
#include "engine/core/input.h"

namespace Engine {
class World;
}

namespace TessarinFramework::Game {

class PlayerControl;

// True when the careful bot holds the finger for this car this frame.
bool CarefulBotHolds(const PlayerControl& car);

// A per-frame input feed for the world; it finds the active PlayerControl each frame.
Engine::Input::Feed MakeCarefulBotFeed(Engine::World& world);

}  // namespace TessarinFramework::Game
