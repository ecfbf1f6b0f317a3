// Routines: their waits, nesting, stopping, failures, and how they follow their host.
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/routine/routine_scheduler.h"
#include "support/test_world.h"

namespace Engine {
namespace {

using Lines = std::vector<std::string>;
using Testing::TestWorld;

// A component to start routines on; it can start one from a moment, too.
class Host : public Component {
 public:
  // A test fills these in to run code in the middle of the component's own teardown. Left empty
  // they are skipped, so a plain Host does nothing in those moments.
  std::function<void(Host&)> onDisabled, onDestroyed;

 protected:
  void OnDisabled() override {
    if (onDisabled) onDisabled(*this);
  }
  void OnDestroyed() override {
    if (onDestroyed) onDestroyed(*this);
  }
};

// Writes "<name> gone" when the frame holding it is destroyed.
struct Sentinel {
  Lines& journal;
  std::string name;
  // The line goes through a reference, so the journal must outlive the frame that holds the
  // sentinel.
  ~Sentinel() { journal.push_back(name + " gone"); }
};

// The members are public because the stop functions in StopCase are free lambdas that reach the
// host, object, world and journal from outside the fixture.
class RoutineTest : public testing::Test {
 public:
  void SetUp() override {
    object = &world->CreateObject("Holder");
    host = &object->AddComponent<Host>();
    world.Step();  // brings the whole-run scene to life
  }
  RoutineScheduler& Routines() { return world->Routines(); }
  // Hands over the lines written so far and leaves the journal empty, so each check sees only what
  // happened since the last one.
  Lines Take() { return std::exchange(journal, {}); }

  // Declared before world and so destroyed after it: a frame that dies together with the world can
  // still write its last line here.
  Lines journal;
  TestWorld world;
  GameObject* object = nullptr;
  Host* host = nullptr;
};

// These three wrap waits of different types into a Routine, so that one std::function type in
// WaitCase can hold any of them. The extra nesting costs no frame, because a parent goes on in the
// frame its child ends.
Routine OneFrame() { co_await NextFrame(); }
Routine GameSeconds(float s) { co_await WaitSeconds(s); }
Routine RealSeconds(float s) { co_await WaitRealSeconds(s); }

struct WaitCase {
  const char* name;
  float timeScale;
  std::function<Routine()> wait;
  int framesLater;  // frames after the start frame in which it resumes; -1: not within 100
};

// Game waits scale and real waits do not: half a second at double speed is 0.5 * 60 / 2 = 15
// frames for the first and still 30 for the second.
class WaitTest : public RoutineTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesWhenTheWaitIsOver) {
  const WaitCase& c = GetParam();
  world->GetTime().SetTimeScale(c.timeScale);
  const int64_t start = world.Frame();
  // The lambda captures nothing and takes all it needs as parameters. The closure is a temporary
  // that is gone after this statement, while parameters are kept in the coroutine frame. wc is
  // taken by value for the same reason.
  host->StartRoutine([](WaitCase wc, Lines& j, World& w) -> Routine {
    co_await wc.wait();
    j.push_back("resumed@" + std::to_string(w.GetTime().FrameCount()));
  }(c, journal, world.GetWorld()));
  // Far more than the longest expected wait of 30 frames, so an empty journal afterwards stands
  // for a wait that does not end.
  world.Step(100);
  if (c.framesLater < 0)
    EXPECT_EQ(journal, Lines{});
  else
    EXPECT_EQ(journal, Lines{"resumed@" + std::to_string(start + c.framesLater)});
}

// At 60 frames a second: 30 frames are half a second.
INSTANTIATE_TEST_SUITE_P(
    Routines, WaitTest,
    testing::Values(WaitCase{"NextFrame", 1.f, [] { return OneFrame(); }, 1},
                    WaitCase{"NextFrameWhilePaused", 0.f, [] { return OneFrame(); }, 1},
                    WaitCase{"GameSeconds", 1.f, [] { return GameSeconds(0.5f); }, 30},
                    WaitCase{"GameSecondsAtDoubleSpeed", 2.f, [] { return GameSeconds(0.5f); }, 15},
                    WaitCase{"GameSecondsWhilePausedNeverEnd", 0.f, [] { return GameSeconds(0.5f); }, -1},
                    WaitCase{"ZeroGameSecondsTakeOneFrame", 1.f, [] { return GameSeconds(0.f); }, 1},
                    WaitCase{"RealSeconds", 1.f, [] { return RealSeconds(0.5f); }, 30},
                    WaitCase{"RealSecondsWhilePaused", 0.f, [] { return RealSeconds(0.5f); }, 30},
                    WaitCase{"RealSecondsAtDoubleSpeed", 2.f, [] { return RealSeconds(0.5f); }, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, TheFirstPartRunsInsideTheStartCall) {
  RoutineHandle handle = host->StartRoutine([](Lines& j) -> Routine {
    j.push_back("first part");
    co_await NextFrame();
    j.push_back("second part");
  }(journal));
  // No frame has been stepped since the start call, so this line can only come from inside it.
  EXPECT_EQ(Take(), Lines{"first part"});
  EXPECT_TRUE(Routines().IsRunning(handle));
  world.Step();
  EXPECT_EQ(Take(), Lines{"second part"});
  EXPECT_FALSE(Routines().IsRunning(handle));

  RoutineHandle instant = host->StartRoutine([](Lines& j) -> Routine {
    j.push_back("no wait");
    co_return;
  }(journal));
  EXPECT_EQ(Take(), Lines{"no wait"});
  EXPECT_FALSE(Routines().IsRunning(instant)) << "ended inside the call";
}

// Writes one numbered line a frame, then "gone" as the body ends. With 0 frames the loop is
// skipped and the routine ends without waiting. The name is taken by value because the frame
// outlives the call.
Routine Counting(Lines& j, std::string name, int frames) {
  // Made when the body begins, not when the routine object is created, so a routine that is
  // refused before it starts writes no "gone" line.
  Sentinel s{j, name};
  for (int i = 1; i <= frames; ++i) {
    co_await NextFrame();
    j.push_back(name + " " + std::to_string(i));
  }
}

TEST_F(RoutineTest, AwaitingARoutineObjectRunsItAsAChildAndGoesOnInTheFrameItEnds) {
  host->StartRoutine([](Lines& j) -> Routine {
    j.push_back("outer begins");
    co_await [](Lines& jj) -> Routine {
      jj.push_back("middle begins");
      co_await Counting(jj, "inner", 2);
      jj.push_back("middle ends");
    }(j);
    j.push_back("outer ends");
    co_await Counting(j, "instant", 0);  // ends inside the call: no frame lost
    j.push_back("outer after instant");
  }(journal));
  EXPECT_EQ(Take(), (Lines{"outer begins", "middle begins"}));
  world.Step();
  EXPECT_EQ(Take(), Lines{"inner 1"});
  // One step unwinds the whole chain: inner counts 2 and ends, middle goes on and ends, then outer
  // goes on, runs the instant child and ends too.
  world.Step();
  EXPECT_EQ(Take(),
            (Lines{"inner 2", "inner gone", "middle ends", "outer ends", "instant gone", "outer after instant"}));
  EXPECT_EQ(Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, AwaitingAHandleWaitsUntilThatRoutineEnds) {
  RoutineHandle worker = host->StartRoutine(Counting(journal, "worker", 3));
  Host& other = world->CreateObject("Other").AddComponent<Host>();
  other.StartRoutine([](Lines& j, RoutineHandle h) -> Routine {
    co_await h;
    j.push_back("waiter goes on");
    co_await h;  // already ended: goes on at once
    j.push_back("waiter again");
  }(journal, worker));
  // Two steps more than the worker needs. The check covers the order of the lines, not the frame
  // in which the waiter goes on.
  world.Step(5);
  EXPECT_EQ(Take(), (Lines{"worker 1", "worker 2", "worker 3", "worker gone", "waiter goes on", "waiter again"}));
}

TEST_F(RoutineTest, AWaiterOfAStoppedRoutineIsReleasedInTheNextFrame) {
  RoutineHandle worker = host->StartRoutine(Counting(journal, "worker", 10));
  host->StartRoutine([](Lines& j, World& w, RoutineHandle h) -> Routine {
    co_await WaitRoutine(h);
    j.push_back("released@" + std::to_string(w.GetTime().FrameCount()));
  }(journal, world.GetWorld(), worker));
  world.Step();
  Take();
  // Stopping destroys the worker's frame inside this call, but the waiter does not run here: only
  // "worker gone" is in the journal until the next step.
  host->StopRoutine(worker);
  EXPECT_FALSE(worker) << "StopRoutine clears the caller's handle";
  EXPECT_EQ(Take(), Lines{"worker gone"});
  world.Step();
  EXPECT_EQ(Take(), Lines{"released@" + std::to_string(world.Frame())});
}

struct StopCase {
  const char* name;
  // Stops the routines of the fixture's host somehow; the parent's handle is given.
  std::function<void(RoutineTest&, RoutineHandle&)> stop;
};

class StopTest : public RoutineTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StoppingDestroysTheFrameAndTheChildItWaitsOn) {
  RoutineHandle parent = host->StartRoutine([](Lines& j) -> Routine {
    Sentinel s{j, "parent"};
    co_await Counting(j, "child", 100);
    j.push_back("parent resumed");
  }(journal));
  // Leaves the child suspended in its third wait and the parent suspended on the child, so each
  // way of stopping meets two live frames.
  world.Step(2);
  EXPECT_EQ(Take(), (Lines{"child 1", "child 2"}));
  GetParam().stop(*this, parent);
  EXPECT_EQ(Take(), (Lines{"child gone", "parent gone"})) << "the child's frame goes first, at once";
  // Further frames must bring nothing back, neither "child 3" nor "parent resumed".
  world.Step(3);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(Routines().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, StopTest,
    testing::Values(StopCase{"ByHandle", [](RoutineTest& t, RoutineHandle& h) { t.host->StopRoutine(h); }},
                    StopCase{"AllOfTheHost", [](RoutineTest& t, RoutineHandle&) { t.host->StopAllRoutines(); }},
                    StopCase{"ByDeactivation", [](RoutineTest& t, RoutineHandle&) { t.object->SetActive(false); }},
                    StopCase{"ByDeactivatingAnAncestor",
                             [](RoutineTest& t, RoutineHandle&) {
                               // The holder is put under the new root only after its routine has
                               // begun, and its own active flag is not touched: the stop has to
                               // come down through the hierarchy.
                               GameObject& root = t.world->CreateObject("Root");
                               t.object->GetTransform().SetParent(&root.GetTransform());
                               root.SetActive(false);
                             }},
                    StopCase{"ByDestroyNow", [](RoutineTest& t, RoutineHandle&) { t.world->DestroyNow(*t.object); }},
                    StopCase{"ByDestroyAtTheEndOfTheFrame",
                             [](RoutineTest& t, RoutineHandle&) {
                               t.world->Destroy(*t.object);
                               t.world.Step();  // the child still counts in this frame, then both go
                               // Dropping the line of that extra frame lets this case share the
                               // expected journal of the ways that stop at once.
                               std::erase(t.journal, "child 3");
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, DisablingTheHostDoesNotStopItsRoutines) {
  RoutineHandle h = host->StartRoutine(Counting(journal, "counter", 3));
  // Only the component is disabled here. The object stays active, and that is what the routine
  // depends on.
  host->SetEnabled(false);
  world.Step(3);
  EXPECT_EQ(Take(), (Lines{"counter 1", "counter 2", "counter 3", "counter gone"}));
  EXPECT_FALSE(Routines().IsRunning(h));
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
  // The routine needs its own handle, which exists only once StartRoutine has returned. The shared
  // pointer is filled by then, and the body reads it only after its first wait.
  auto handle = std::make_shared<RoutineHandle>();
  *handle = host->StartRoutine([](Lines& j, Host& h, std::shared_ptr<RoutineHandle> self) -> Routine {
    Sentinel s{j, "self"};
    co_await NextFrame();
    // The frame is running at this moment, so it cannot be destroyed inside the call as a
    // suspended one is. It goes when the body reaches the next wait.
    h.StopRoutine(*self);
    j.push_back("still running until it waits");
    co_await NextFrame();
    j.push_back("never");
  }(journal, *host, handle));
  world.Step(3);
  EXPECT_EQ(Take(), (Lines{"still running until it waits", "self gone"}));
  EXPECT_EQ(Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  host->StartRoutine([](Lines& j, GameObject& o) -> Routine {
    Sentinel s{j, "deactivator"};
    co_await NextFrame();
    o.SetActive(false);
    co_await NextFrame();
    j.push_back("never");
  }(journal, *object));
  world.Step(3);
  EXPECT_EQ(Take(), Lines{"deactivator gone"});
}

TEST_F(RoutineTest, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  RoutineHandle failing = host->StartRoutine([](Lines& j) -> Routine {
    Sentinel s{j, "failing"};
    co_await NextFrame();
    throw std::runtime_error("lost the track");
  }(journal));
  RoutineHandle early = host->StartRoutine([]() -> Routine {
    // The co_return after the throw is not reached, but it makes the lambda a coroutine. Without
    // it the exception would leave the lambda call itself and never get to the scheduler.
    throw std::runtime_error("failed at once");
    co_return;
  }());
  RoutineHandle healthy = host->StartRoutine(Counting(journal, "healthy", 3));
  EXPECT_FALSE(Routines().IsRunning(early));
  EXPECT_TRUE(world.Logged("[ERROR] Routines: a routine failed: failed at once"));
  world.Step(3);
  // The failing routine was started first and fails in the first of these steps, and the healthy
  // one still gets its turn in that same step.
  EXPECT_EQ(Take(), (Lines{"failing gone", "healthy 1", "healthy 2", "healthy 3", "healthy gone"}));
  EXPECT_FALSE(Routines().IsRunning(failing));
  EXPECT_FALSE(Routines().IsRunning(healthy));
  EXPECT_TRUE(world.Logged("[ERROR] Routines: a routine failed: lost the track"));
}

TEST_F(RoutineTest, ARoutineCannotStartOnAnInactiveOrDestroyedHost) {
  object->SetActive(false);
  RoutineHandle refused = host->StartRoutine(Counting(journal, "refused", 1));
  EXPECT_FALSE(refused);
  EXPECT_EQ(Take(), Lines{}) << "the frame is destroyed unstarted";
  EXPECT_TRUE(world.Logged("Routines: a routine cannot start on 'Host' of 'Holder'"));
  object->SetActive(true);

  // Started from the moments of its own destruction it would outlive its host.
  host->onDisabled = [this](Host& h) { h.StartRoutine(Counting(journal, "from disabled", 5)); };
  host->onDestroyed = [this](Host& h) { h.StartRoutine(Counting(journal, "from destroyed", 5)); };
  // Teardown runs both callbacks, and each tries to start a routine. The journal must stay empty:
  // even a routine begun and stopped at once would leave its "gone" line.
  world->Destroy(*object);
  world.Step(4);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace Engine
