#pragma once
// `racer track tune`: a level's difficulty knobs bisected on simulated races.
#include <string>
#include <vector>

namespace Racer {

// `racer track tune ARGS` (the words after "tune"): returns the exit code.
int RunTrackTune(const std::vector<std::string>& args);

}  // namespace Racer
