#pragma once
// DebugConsoleVariables: the five float variables the debug console lists for tuning the
// player's car and the turns. Each is created in the run's console, with its default,
// the first time it is used (or when Declare lists them all). Editing one changes
// nothing by itself: "Set All Car Params" reads them.
#include "engine/console/debug_console.h"
#include "game/services/remote_keys.h"

namespace TessarinFramework::Game {

class DebugConsoleVariables {
 public:
  // The player car's startSpeed.
  static constexpr Engine::Console::FloatVariableSpec CarStartSpeed{"Car StartSpeed", 1.f};
  // The player car's speed (its acceleration).
  static constexpr Engine::Console::FloatVariableSpec CarAccelerationSpeed{"Car AccelerationSpeed", 7.f};
  // The player car's maxSpeed.
  static constexpr Engine::Console::FloatVariableSpec CarMaxSpeed{"Car MaxSpeed", 30.f};
  // The player car's brakeSpeed.
  static constexpr Engine::Console::FloatVariableSpec CarBrakeSpeed{"Car BrakeSpeed", 10.f};
  // Every turn's PassageSpeed; starts at the remote value's default.
  static constexpr Engine::Console::FloatVariableSpec FailTurnSpeed{"FailTurn Speed",
                                                                    Services::RemoteKeys::FailTurnSpeed.defaultValue};

  // Creates the five in the console (those that exist keep their values), in this order.
  static void Declare(Engine::Console::DebugConsole& console);
};

}  // namespace TessarinFramework::Game
