#pragma once
// RoutineHost: an empty component that only serves as a host to start routines on.
//
// Its routines live and die with its object (deactivating or destroying the object
// stops them), so put it where that lifetime is the one wanted.
#include "engine/core/component.h"

namespace TessarinFramework::Core::Tools {

class RoutineHost : public Engine::Component {};

}  // namespace TessarinFramework::Core::Tools
