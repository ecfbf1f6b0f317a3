#pragma once

namespace TessarinFramework::Modules::PreparationGame {

// A step of the start-up pipeline has reported failure.
class PreparationFailedSignal {};

}  // namespace TessarinFramework::Modules::PreparationGame
