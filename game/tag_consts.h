#pragma once
// TagConsts: the tags by which code recognises trigger volumes and cars.

namespace TessarinFramework::Game {

// Engine tags that designers put on trigger volumes and cars; code recognises volumes by them.
struct TagConsts {
  // A turn's trigger volume: drift starts on enter and ends on leave.
  static constexpr const char* TURN_DRIFT = "Drift";
  // The start line's trigger volume: a car entering it completes a lap.
  static constexpr const char* START_LINE = "StartLine";
  // The cars' own tag; kept for authored content, nothing compares against it.
  static constexpr const char* CAR = "Car";
  // Where the stretch of a turn's speed arrows begins.
  static constexpr const char* ARROW_ENTER = "ArrowEnter";
  // Where that stretch ends.
  static constexpr const char* ARROW_EXIT = "ArrowExit";
};

}  // namespace TessarinFramework::Game
