/*
 * Checks the seeded generator in two ways: exact pinned outputs, and properties that must hold
 * over many draws. The pinned part covers raw 64-bit values, integer ranges and unit floats. The
 * rest covers reseeding, half-open bounds, even spread, and ranges that are empty, reversed or not
 * finite. Seeds are fixed throughout, so each run sees the same draws and a failure can be
 * repeated.
 */
#include "engine/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine {
namespace {

// Pinned from an independent implementation of splitmix64 + xoshiro256**: a change to the
// algorithm or the mapping changes every seeded race, so it must be noticed here.
TEST(RandomTest, SequencesArePinned) {
  Random byDefault;
  EXPECT_EQ(byDefault.NextU64(), 0x7ebbc79361743676ULL);
  EXPECT_EQ(byDefault.NextU64(), 0x618148ae596ead0dULL);
  EXPECT_EQ(byDefault.NextU64(), 0x20a417f7d57b7767ULL);

  // A fresh generator, so these draws start at the beginning of the default sequence and not after
  // the three above.
  Random percent;
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) {
    draws.push_back(percent.Range(0, 100));
  }
  EXPECT_EQ(draws, (std::vector<int>{14, 77, 99, 83, 79, 62, 41, 92}));

  // The upper bound is exclusive: this range yields -5 to 4.
  Random seeded(42);
  draws.clear();
  for (int i = 0; i < 8; ++i) {
    draws.push_back(seeded.Range(-5, 5));
  }
  EXPECT_EQ(draws, (std::vector<int>{-3, -3, 4, -2, 1, -1, -1, 2}));

  Random values(1);
  EXPECT_FLOAT_EQ(values.Value(), 0.7029218077659607f);
  EXPECT_FLOAT_EQ(values.Value(), 0.5204365849494934f);
  EXPECT_FLOAT_EQ(values.Value(), 0.5741056799888611f);
}

TEST(RandomTest, SameSeedSameSequenceAndReseedRestarts) {
  Random a(7), b(7), other(8);
  std::vector<std::uint64_t> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    first.push_back(a.NextU64());
    EXPECT_EQ(first.back(), b.NextU64());
    // The compound assignment does not short-circuit, so the other generator advances on each pass
    // and stays in step even after a difference is found.
    differs |= first.back() != other.NextU64();
  }
  EXPECT_TRUE(differs);
  // A hundred draws have already moved the state on; reseeding must discard that and not mix it
  // in.
  a.Reseed(7);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.NextU64(), first[static_cast<std::size_t>(i)]);
  }
}

TEST(RandomTest, IntegerRangeStaysInBounds) {
  const struct {
    int min;
    int max;
  } cases[] = {
      {0, 2}, {-3, 4}, {0, 100}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}, {-1, 0},
  };
  Random random(123);
  for (const auto& c : cases) {
    // Starting at the opposite extremes makes the first draw replace both.
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
      const int v = random.Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LT(v, c.max) << c.min << ".." << c.max;
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    // Widened before subtracting, since INT_MAX - INT_MIN overflows int. Ranges up to 100 wide
    // average at least 200 draws per value, so both ends should appear; the full int range cannot
    // promise that.
    if (static_cast<std::int64_t>(c.max) - c.min <= 100) {
      EXPECT_EQ(lowest, c.min) << "every value of a small range must come up";
      EXPECT_EQ(highest, c.max - 1) << "every value of a small range must come up";
    }
  }
}

TEST(RandomTest, IntegerRangeIsUniform) {
  // A biased mapping (plain modulo of a narrow draw, float scaling) skews buckets by far more
  // than the 3% allowed here; the seed is fixed, so this cannot flicker.
  Random random(99);
  constexpr int kBuckets = 6;
  constexpr int kDraws = 600000;
  std::vector<int> counts(kBuckets);
  for (int i = 0; i < kDraws; ++i) {
    ++counts[static_cast<std::size_t>(random.Range(0, kBuckets))];
  }
  for (int count : counts) {
    // The mean is 100000 per bucket with 3000 allowed either way, about ten standard deviations
    // for a uniform draw.
    EXPECT_NEAR(count, kDraws / kBuckets, kDraws / kBuckets * 0.03);
  }
}

TEST(RandomTest, EmptyAndSingleRanges) {
  Random random;
  const struct {
    int min;
    int max;
    // When max is not above min the result is min itself, so {5, -10} gives 5.
    int expected;
  } cases[] = {
      {5, 6, 5}, {-1, 0, -1}, {INT_MAX - 1, INT_MAX, INT_MAX - 1}, {5, 5, 5}, {5, -10, 5}, {INT_MAX, INT_MIN, INT_MAX},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(random.Range(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }
  }
  EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(random.Range(3.f, 1.f), 3.f);
  // Comparisons with NaN are false, so a plain max <= min check would not catch this one.
  EXPECT_EQ(random.Range(1.f, NAN), 1.f);
  EXPECT_EQ(random.Range(-INFINITY, INFINITY), -INFINITY);
}

TEST(RandomTest, FloatsStayInHalfOpenRanges) {
  Random random(5);
  const struct {
    float min;
    float max;
  } cases[] = {{0.f, 1.f}, {-2.f, 3.5f}, {1.f, std::nextafter(1.f, 2.f)}, {-3e38f, 3e38f}, {100.f, 100.001f}};
  for (int i = 0; i < 50000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
  }
  // The hard rows are the narrow and the huge one: between 1 and its next float only 1 is valid,
  // so rounding up would return max, and 3e38 - -3e38 overflows a float to infinity.
  for (const auto& c : cases) {
    for (int i = 0; i < 20000; ++i) {
      const float v = random.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
    }
  }
}

}  // namespace
}  // namespace Engine
