#include "app/track_tune.h"

#include <cstdio>

namespace Racer {

int RunTrackTune(const std::vector<std::string>&) {
  std::fprintf(stderr, "racer: track: tune: not yet\n");
  return 2;
}

}  // namespace Racer
