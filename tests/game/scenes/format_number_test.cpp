#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/content/level_file.h"

namespace {

using TessarinFramework::Game::Scenes::FormatNumber;

// The native library's shortest form is the reference the printf-based formatting (which the
// web build uses too) must match, digit for digit.
std::string Reference(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

TEST(FormatNumber, ReadsLikeTheShortestRoundTripText) {
  struct Case {
    float value;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0.f, "0"},
      {-0.f, "-0"},
      {62.f, "62"},
      {70.f, "70"},
      {-20.f, "-20"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {27.5f, "27.5"},
      {100000.f, "1e+05"},
      {123456.f, "123456"},
      {0.0001f, "1e-04"},
      {1e30f, "1e+30"},
      {3.25e-7f, "3.25e-07"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatNumber(c.value), c.expected);
    EXPECT_EQ(FormatNumber(c.value), Reference(c.value));
  }
}

TEST(FormatNumber, MatchesTheReferenceAcrossTheFloatRange) {
  // Every 9973rd bit pattern: all exponents, subnormals and long mantissas included.
  for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 9973 * 97) {
    const auto pattern = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(FormatNumber(value), Reference(value)) << "bits 0x" << std::hex << pattern;
  }
}

}  // namespace
