#pragma once

namespace TessarinFramework::Game::Signals {

// Start-up is over: the loading screen has been unloaded.
class GameInitializedSignal {};

}  // namespace TessarinFramework::Game::Signals
