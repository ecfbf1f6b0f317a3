#pragma once
// FrameRateControl: a placeholder on scenes for frame-rate settings. It changes nothing:
// the game runs at the engine's default frame rate.
#include "engine/core/component.h"

namespace TessarinFramework::Game {

class FrameRateControl : public Engine::Component {};

}  // namespace TessarinFramework::Game
