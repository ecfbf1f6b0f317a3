#pragma once
// The fuzz entries: one function per reader of outside data, each fed raw bytes as if they
// were the whole file (or text) that reader takes.
//
// An entry returns normally when the reader accepted the input or refused it the way it
// should (a ContentError, a warning, a file set aside), saying which. Anything else is a fault and ends
// the process: an exception of another kind escapes, a broken invariant aborts with a line
// on standard error, and the sanitizers report the rest. The libFuzzer targets (fuzz/*.cpp
// with RACER_FUZZ=ON) and the regression replay test (tests/fuzz_regressions/) call the
// same entries, so a saved input shows the same fault in the gcc builds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Racer::Fuzz {

// What an entry made of its input.
enum class FuzzOutcome {
  Refused,   // the reader refused it as it should (a ContentError, a file set aside)
  Accepted,  // the reader took it (a level: built, but its race was not reached)
  Raced,     // a level: built, raced from the start, and the player's car drove a lap
};

using FuzzOne = FuzzOutcome (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
  std::string_view name;  // = the target's name: fuzz_<name> binary, tests/fuzz_regressions/<name>/
  FuzzOne fuzzOne;        // = the entry
};

// Every target, in a fixed order.
std::span<const FuzzTarget> FuzzTargets();
// The target of that name, or nullptr.
const FuzzTarget* FindFuzzTarget(std::string_view name);

}  // namespace Racer::Fuzz
