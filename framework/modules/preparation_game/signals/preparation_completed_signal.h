#pragma once

namespace TessarinFramework::Modules::PreparationGame {

// Every step of the start-up pipeline has succeeded.
class PreparationCompletedSignal {};

}  // namespace TessarinFramework::Modules::PreparationGame
