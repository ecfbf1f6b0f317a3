/*
 * Creates the tuning variables by reading each one, because the first read registers it; the
 * values read are dropped.
 */
#include "game/debug/debug_console_variables.h"

namespace TessarinFramework::Game {

void DebugConsoleVariables::Declare(Engine::Console::DebugConsole& console) {
  for (const auto& variable : {CarStartSpeed, CarAccelerationSpeed, CarMaxSpeed, CarBrakeSpeed, FailTurnSpeed})
    variable.Get(console);
}

}  // namespace TessarinFramework::Game
