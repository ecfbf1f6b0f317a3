#pragma once
// PathEndMode: what a path does with distances beyond its ends (loop, reverse, stop).

namespace Engine {

// What a distance (or time) beyond either end of a path means.
enum class PathEndMode {
  Loop,     // wraps: continues from the start (negative distances count back from the end)
  Reverse,  // ping-pongs: runs back along the path after an end
  Stop,     // clamps to the nearest end
};

}  // namespace Engine
