/*
 * Checks that a World's Haptics system counts its pulses, passes their length to the onPulse
 * listeners and writes a record to the trace, and that a gate can hold back all three together.
 * The count belongs to one World, and the trace sink goes into the WorldConfig before the World is
 * built from it.
 */
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/world.h"
#include "engine/trace/trace.h"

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
}

TEST(HapticsTest, EachRunCountsAndTracesItsOwnPulses) {
  auto trace = std::make_shared<TraceSink>();
  WorldConfig config;
  config.trace = trace;
  World traced(config);
  World other;
  traced.System<Haptics>().DefaultPulse();
  // The pulse was given in the other world, so a count shared between worlds would show here as 1.
  EXPECT_EQ(other.System<Haptics>().PulseCount(), 0);
  ASSERT_EQ(trace->Records().size(), 1u);
  EXPECT_EQ(trace->Records()[0].value("haptics", ""), "DefaultPulse");
  EXPECT_EQ(trace->Records()[0].value("milliseconds", 0), Haptics::kDefaultPulseMilliseconds);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

TEST(HapticsTest, AGateThatSaysNoStopsThePulseEverywhere) {
  auto trace = std::make_shared<TraceSink>();
  WorldConfig config;
  config.trace = trace;
  World world(config);
  auto& haptics = world.System<Haptics>();
  bool allowed = false;
  int heard = 0;
  haptics.onPulse.Add([&](int) { ++heard; });
  // The lambda captures allowed by reference, so changing the variable below changes the gate's
  // answer without setting a new gate.
  haptics.SetGate([&] { return allowed; });
  haptics.DefaultPulse();
  EXPECT_EQ(haptics.PulseCount(), 0);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(trace->Records().empty());
  allowed = true;  // asked at every pulse, not once
  haptics.DefaultPulse();
  EXPECT_EQ(haptics.PulseCount(), 1);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(trace->Records().size(), 1u);
}

}  // namespace
}  // namespace Engine
