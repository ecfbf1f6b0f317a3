/*
 * Checks the delayed call that InvokeAfterSeconds starts on a routine host: when it fires, what
 * cancels it and what a null action does. Time moves when a test steps its TestWorld, so a call
 * counter read between steps brackets the moment of firing. In each test the host is created and
 * the world stepped once before the delay is requested.
 */
#include "framework/core/extensions/behaviour_extension.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "framework/core/tools/routine_host.h"
#include "support/test_world.h"

namespace {

using TessarinFramework::Core::BehaviourExtension;
using TessarinFramework::Core::Tools::RoutineHost;

TEST(InvokeAfterSeconds, RunsAfterRealSecondsEvenWhileTheTimeScaleIsZero) {
  struct Case {
    const char* name;
    float timeScale;
  };
  for (const Case& test : std::vector<Case>{{"paused", 0.f}, {"normal", 1.f}, {"slow motion", 0.25f}}) {
    SCOPED_TRACE(test.name);
    Engine::Testing::TestWorld world;  // 1/60 s of real time per frame
    RoutineHost& host = world->CreateObject("Host").AddComponent<RoutineHost>();
    world.Step();
    // The delay has to count real seconds: at scale 0 a wait in scaled time would not end, and at
    // 0.25 it would take 8 s.
    world->GetTime().SetTimeScale(test.timeScale);
    int calls = 0;
    BehaviourExtension::InvokeAfterSeconds(host, 2.f, [&] { ++calls; });
    // 1.9 s is short of the 2 s delay and 1.9 + 0.2 = 2.1 s is past it, so the call must fall
    // between the two checks.
    world.StepSeconds(1.9f);
    EXPECT_EQ(calls, 0);
    world.StepSeconds(0.2f);
    EXPECT_EQ(calls, 1);
    // Another 3 s is longer than the delay itself, so a repeating call would show up here.
    world.StepSeconds(3.f);
    EXPECT_EQ(calls, 1);
  }
}

TEST(InvokeAfterSeconds, LivesAndDiesWithItsHost) {
  struct Case {
    const char* name;
    void (*endHost)(Engine::World&, RoutineHost&);  // nullptr: the host lives on
    int expectedCalls;
  };
  const std::vector<Case> cases = {
      {"host lives", nullptr, 1},
      {"host object deactivated", [](Engine::World&, RoutineHost& h) { h.GetGameObject().SetActive(false); }, 0},
      {"host object destroyed", [](Engine::World& w, RoutineHost& h) { w.Destroy(h.GetGameObject()); }, 0},
      {"host stops all its routines", [](Engine::World&, RoutineHost& h) { h.StopAllRoutines(); }, 0},
      // Disabling a component does not stop its routines.
      {"host component disabled", [](Engine::World&, RoutineHost& h) { h.SetEnabled(false); }, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Engine::Testing::TestWorld world;
    RoutineHost& host = world->CreateObject("Host").AddComponent<RoutineHost>();
    world.Step();
    int calls = 0;
    BehaviourExtension::InvokeAfterSeconds(host, 1.f, [&] { ++calls; });
    world.StepSeconds(0.5f);
    // The destroy case ends the host's lifetime, so the reference is not used after this line. The
    // steps total 1.5 s, enough for a surviving 1 s delay to fire.
    if (test.endHost) test.endHost(world.GetWorld(), host);
    world.StepSeconds(1.f);
    EXPECT_EQ(calls, test.expectedCalls);
  }
}

TEST(InvokeAfterSeconds, WithoutAnActionNothingIsStarted) {
  Engine::Testing::TestWorld world;
  RoutineHost& host = world->CreateObject("Host").AddComponent<RoutineHost>();
  world.Step();
  // Comparing with an earlier count keeps the test independent of routines that already run.
  const size_t before = world->Routines().RunningCount();
  BehaviourExtension::InvokeAfterSeconds(host, 1.f, nullptr);
  EXPECT_EQ(world->Routines().RunningCount(), before);
}

}  // namespace
