// One libFuzzer target: RACER_FUZZ_TARGET names the entry it drives (see fuzz_entries.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Racer::Fuzz::FuzzTarget* const target = [] {
    const Racer::Fuzz::FuzzTarget* found = Racer::Fuzz::FindFuzzTarget(RACER_FUZZ_TARGET);
    if (!found) {
      std::fprintf(stderr, "no fuzz entry named '%s'\n", RACER_FUZZ_TARGET);
      std::abort();
    }
    return found;
  }();
  target->fuzzOne(data, size);
  return 0;
}
