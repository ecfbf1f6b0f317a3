#pragma once
// `racer track`: the designer's tools for race levels.
//   racer track new --seed N --theme T [--length L] [--turns K] [--sharpness S] [--ai A,B] --out FILE
//   racer track new --daily YYYY-MM-DD [--out FILE]
//   racer track show FILE --png OUT [--size PIXELS]
//   racer track tune FILE --target-win-rate W [--bot human] [--seeds LIST] [--jobs N]
// Levels are read and written with the game's own level code (game/content/level_file.h).
#include <string>
#include <vector>

namespace Racer {

// `racer track ARGS`: returns the exit code (0 done, 2 bad command line, 3 content error,
// 1 a file that cannot be written or a target tune could not reach).
int RunTrackTool(const std::vector<std::string>& args);

}  // namespace Racer
