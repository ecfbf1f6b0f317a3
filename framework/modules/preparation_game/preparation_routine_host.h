#pragma once
// PreparationRoutineHost: the component the start-up pipeline runs its routines on.
#include "engine/core/component.h"

namespace TessarinFramework::Modules::PreparationGame {

// Has no behaviour of its own: the pipeline is a plain object and needs a host that
// lives as long as the whole-run container to run work spread over frames.
class PreparationRoutineHost : public Engine::Component {};

}  // namespace TessarinFramework::Modules::PreparationGame
