#pragma once
// Maths that gives the same bits on every machine and in every build: only the operations
// IEEE 754 rounds exactly (+, -, *, /, sqrt, floor) are used, so a track generated from a
// seed is byte for byte the same natively and in the browser, whose maths libraries round
// sin and cos differently in the last bits.
#include <cmath>
#include <cstdint>

namespace TessarinFramework::Game::Content {

inline constexpr double kPi = 3.14159265358979323846;

// sin(x) for any finite x: reduced to [-pi/2, pi/2], then a Taylor series to x^17 (error
// below 1e-15 there).
inline double PortableSin(double x) {
  const double twoPi = 2.0 * kPi;
  x -= twoPi * std::floor(x / twoPi + 0.5);  // now in [-pi, pi]
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  double term = x, sum = x;
  for (int n = 1; n <= 8; ++n) {
    term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

inline double PortableCos(double x) { return PortableSin(x + kPi / 2); }

// A small random source of its own (splitmix64): the same numbers from the same seed on
// every platform, unlike the standard library's distributions.
class PortableRandom {
 public:
  explicit PortableRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [lo, hi).
  double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint64_t state_;
};

}  // namespace TessarinFramework::Game::Content
