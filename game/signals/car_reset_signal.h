#pragma once

namespace TessarinFramework::Game::Signals {

// The player's car has been put back on the track after a failure.
class CarResetSignal {};

}  // namespace TessarinFramework::Game::Signals
