/*
 * Checks that ShortestDouble turns a float into the double that its shortest decimal names, so
 * 0.1f gives 0.1 and not the longer value a plain widening gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "game/content/settings_reader.h"

namespace {

using TessarinFramework::Game::Settings::Detail::ShortestDouble;

TEST(ShortestDouble, WritesAFloatAsItsShortestDecimal) {
  struct Case {
    float value;
    double expected;
  };
  const std::vector<Case> cases = {
      {0.1f, 0.1}, {0.f, 0.0}, {27.5f, 27.5}, {-3.3f, -3.3}, {1e-8f, 1e-8}, {16777216.f, 16777216.0}, {1e30f, 1e30},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortestDouble(c.value), c.expected) << c.expected;
}

TEST(ShortestDouble, ReadsBackAsTheSameFloatAndKeepsNonFiniteValues) {
  // The stride of 967381 samples 4440 bit patterns over the whole 32-bit range. The counter has 64
  // bits so that it can pass 0xffffffff and end the loop.
  for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 9973 * 97) {
    const auto pattern = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    // NaN equals nothing, itself included, so it needs its own check.
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(ShortestDouble(value)));
      continue;
    }
    ASSERT_EQ(static_cast<float>(ShortestDouble(value)), value) << "bits 0x" << std::hex << pattern;
  }
  EXPECT_EQ(ShortestDouble(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
}

}  // namespace
