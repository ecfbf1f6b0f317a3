#pragma once
// Random: the run's deterministic random source, identical on every compiler and build.

#include <array>
#include <cstdint>

namespace Engine {

// Deterministic pseudo-random numbers (xoshiro256**, seeded through splitmix64).
// The same seed gives the same numbers on every compiler, standard library and build, which is
// why no std::*_distribution is used: their output is left to each library.
class Random {
 public:
  // Seed used when none is given.
  static constexpr std::uint64_t kDefaultSeed = 0x7E55A21CA2ULL;

  // A generator seeded with seed. = kDefaultSeed
  explicit Random(std::uint64_t seed = kDefaultSeed) { Reseed(seed); }

  // Restarts the sequence from seed.
  void Reseed(std::uint64_t seed);

  // The next raw 64 bits.
  std::uint64_t NextU64();

  // A uniform integer in [minInclusive, maxExclusive); returns minInclusive when maxExclusive <= minInclusive.
  int Range(int minInclusive, int maxExclusive);

  // A uniform float in [0, 1), on a grid of 2^-24.
  float Value();

  // A uniform float in [min, max); returns min when max <= min or a bound is not finite.
  float Range(float min, float max);

 private:
  std::array<std::uint64_t, 4> state_{};
};

}  // namespace Engine
