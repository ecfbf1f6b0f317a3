#include "engine/haptics/haptics.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace Engine {
namespace {

TEST(HapticsTest, PulsesAreCountedAndReported) {
  World world;
  auto& haptics = world.System<Haptics>();
  std::vector<int> heard;
  haptics.onPulse.Add([&](int ms) { heard.push_back(ms); });
  EXPECT_EQ(haptics.PulseCount(), 0);
  haptics.DefaultPulse();
  haptics.DefaultPulse();
  EXPECT_EQ(haptics.PulseCount(), 2);
  EXPECT_EQ(heard, (std::vector<int>{Haptics::kDefaultPulseMilliseconds, Haptics::kDefaultPulseMilliseconds}));
  // Each run counts its own pulses.
  World other;
  EXPECT_EQ(other.System<Haptics>().PulseCount(), 0);
}

}  // namespace
}  // namespace Engine
