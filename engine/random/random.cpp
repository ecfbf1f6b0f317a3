#include "engine/random/random.h"

#include <cmath>

namespace Engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Reseed(std::uint64_t seed) {
  // splitmix64 spreads any seed (0 included) over the state; xoshiro must never start all-zero,
  // and splitmix64 never yields four zero words in a row.
  for (auto& word : state_) {
    word = SplitMix64(seed);
  }
}

std::uint64_t Random::NextU64() {
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    return minInclusive;
  }
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
  // Draws below the threshold would make the low residues more likely; rejecting them keeps
  // every value equally likely. The threshold is 2^64 mod span, so at most one draw in 2^32 retries.
  const std::uint64_t threshold = (0 - span) % span;
  std::uint64_t draw = NextU64();
  while (draw < threshold) {
    draw = NextU64();
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
  // The top 24 bits fill a float's mantissa exactly, so the result is never rounded up to 1.
  return static_cast<float>(NextU64() >> 40) * 0x1.0p-24f;
}

float Random::Range(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max) || !(max > min)) {
    return min;
  }
  // In double, so that max - min cannot overflow for bounds far apart.
  const double value = static_cast<double>(min) + (static_cast<double>(max) - min) * Value();
  const float result = static_cast<float>(value);
  // Rounding to float may land on max itself; the range excludes it.
  return result < max ? result : std::nextafter(max, min);
}

}  // namespace Engine
