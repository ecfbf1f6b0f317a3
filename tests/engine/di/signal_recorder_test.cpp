// The tests' SignalRecorder (tests/support): what it keeps of each fired signal, and for how long.
#include "support/signal_recorder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/di/signal_bus.h"
#include "engine/log/log.h"

namespace Engine::Testing {
namespace {

struct GearSignal {
  int Gear = 0;
};
nlohmann::json TraceData(const GearSignal& s) { return {{"Gear", s.Gear}}; }

TEST(SignalRecorder, KeepsEachRecordsPropertiesWhileMoreArriveUntilCleared) {
  Log log;
  Di::SignalBus bus(&log);
  bus.DeclareSignal<GearSignal>(Di::SignalDeclaration{.optionalSubscriber = true});
  SignalRecorder recorder;
  recorder.Attach(bus);
  recorder.Attach(bus);  // the same bus again: still one record a fire

  bus.Fire(GearSignal{1});
  const nlohmann::json& first = recorder.All().front().data;
  for (int i = 2; i <= 1000; ++i) bus.Fire(GearSignal{i});
  EXPECT_EQ(recorder.Count("GearSignal"), 1000);
  EXPECT_EQ(first, (nlohmann::json{{"Gear", 1}})) << "an earlier record's properties moved when more arrived";
  ASSERT_NE(recorder.Last("GearSignal"), nullptr);
  EXPECT_EQ(recorder.Last("GearSignal")->data, (nlohmann::json{{"Gear", 1000}}));

  recorder.Clear();
  EXPECT_EQ(recorder.Last("GearSignal"), nullptr);
  bus.Fire(GearSignal{7});
  EXPECT_EQ(recorder.Last("GearSignal")->data, (nlohmann::json{{"Gear", 7}}));

  recorder.DetachAll();
  bus.Fire(GearSignal{8});
  EXPECT_EQ(recorder.Names(), std::vector<std::string>{"GearSignal"});
}

}  // namespace
}  // namespace Engine::Testing
