#pragma once

namespace TessarinFramework::Game::Signals {

// The player's car has left the track in a turn.
class CarFailSignal {};

}  // namespace TessarinFramework::Game::Signals
