#pragma once

namespace TessarinFramework::Game::Signals {

// The countdown is over; the cars may drive.
class RaceStartSignal {};

}  // namespace TessarinFramework::Game::Signals
