#pragma once

namespace TessarinFramework::Game::Signals {

// A presentation scene without a race is about to show a car.
class CarBuildSignal {};

}  // namespace TessarinFramework::Game::Signals
