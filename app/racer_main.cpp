#include "app/racer_main.h"

#include <cstdio>

namespace Racer {
int Main(int, char**) {
  std::fprintf(stderr, "racer: not built yet\n");
  return 2;
}
}  // namespace Racer
