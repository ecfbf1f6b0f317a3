#pragma once
// TODO_Static: fixed numbers of the reward progression.

#include <cstdint>

// Fixed numbers of the reward progression; deliberately outside any namespace, as the
// rest of the game names it that way.
struct TODO_Static {
  // Number of reward groups; "ProgressIndex" above it means every reward is collected.
  static constexpr int32_t ProgressCount = 5;
};
