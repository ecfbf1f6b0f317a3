#pragma once

namespace TessarinFramework::Game::Signals {

// The car-building animation has ended.
class CarBuildedSignal {};

}  // namespace TessarinFramework::Game::Signals
