// Moments of components: their order, when each runs, and the order of a whole frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "support/test_world.h"

namespace Engine {
namespace {

using Lines = std::vector<std::string>;
using Testing::TestWorld;

// Writes "<name>.<moment>" for the lifecycle moments, and the frame moments when asked.
class Recorder : public Component {
 public:
  Recorder(Lines& journal, std::string name, bool frameMoments = false)
      : journal_(journal), name_(std::move(name)), frameMoments_(frameMoments) {}
  std::function<void(Recorder&)> onFrame;  // extra work in OnFrame

 protected:
  void OnCreated() override { Add("created"); }
  void OnEnabled() override { Add("enabled"); }
  void OnDisabled() override { Add("disabled"); }
  void OnBeforeFirstUpdate() override { Add("first"); }
  void OnDestroyed() override { Add("destroyed"); }
  void OnPhysicsStep() override { AddFrame("physics"); }
  void OnFrame() override {
    AddFrame("frame");
    if (onFrame) onFrame(*this);
  }
  void OnAfterFrame() override { AddFrame("after"); }
  void OnImmediateGui() override { AddFrame("gui"); }
  void OnTriggerEntered(Collider&) override { Add("trigger entered"); }
  void OnTriggerLeft(Collider&) override { Add("trigger left"); }

 private:
  void Add(const char* moment) { journal_.push_back(name_ + "." + moment); }
  void AddFrame(const char* moment) {
    if (frameMoments_) Add(moment);
  }
  Lines& journal_;
  std::string name_;
  bool frameMoments_;
};

// The stage scene: Parent [A, B] with child Child [C]; Dormant (inactive) [D]; Off [E, disabled].
class MomentsTest : public testing::Test {
 public:
  void SetUp() override {
    world.AddScene("Stage", [this](Scene& scene) {
      GameObject& parent = scene.CreateObject("Parent");
      a = &parent.AddComponent<Recorder>(journal, "A");
      b = &parent.AddComponent<Recorder>(journal, "B");
      GameObject& child = scene.CreateObject("Child", &parent);
      c = &child.AddComponent<Recorder>(journal, "C");
      GameObject& dormant = scene.CreateObject("Dormant");
      dormant.SetActive(false);
      d = &dormant.AddComponent<Recorder>(journal, "D");
      GameObject& off = scene.CreateObject("Off");
      e = &off.AddComponent<Recorder>(journal, "E");
      e->SetEnabled(false);
    });
  }
  GameObject& Object(const char* name) { return *world->FindObjectsByName(name).front(); }
  Lines Take() { return std::exchange(journal, {}); }

  Lines journal;  // before the world: its teardown still writes here
  TestWorld world;
  Recorder *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

TEST_F(MomentsTest, LoadRunsCreatedAndEnabledPerComponentThenFirstUpdateInTheNextFrame) {
  ASSERT_NE(world.LoadScene("Stage"), nullptr);
  // Nothing ran while the builder made the objects; then each component in turn.
  EXPECT_EQ(Take(), (Lines{"A.created", "A.enabled", "B.created", "B.enabled", "C.created", "C.enabled", "E.created"}));
  world.Step();
  EXPECT_EQ(Take(), (Lines{"A.first", "B.first", "C.first"}));
  world.Step(3);
  EXPECT_EQ(Take(), Lines{}) << "created, enabled and first update run once";
}

struct LifecycleCase {
  const char* name;
  std::function<void(MomentsTest&)> act;
  Lines expected;  // journal after the load, lifecycle moments only
};

class LifecycleTest : public MomentsTest, public testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, MomentsFollowTheChanges) {
  ASSERT_NE(world.LoadScene("Stage"), nullptr);
  world.Step();
  Take();
  GetParam().act(*this);
  EXPECT_EQ(Take(), GetParam().expected);
}

const LifecycleCase kLifecycleCases[] = {
    {"ObjectActivatedLaterIsCreatedThenEnabledAndStartsNextFrame",
     [](MomentsTest& t) {
       t.world.Step(2);
       t.Object("Dormant").SetActive(true);
       t.journal.push_back("--");
       t.world.Step();
     },
     {"D.created", "D.enabled", "--", "D.first"}},
    {"FirstUpdateWaitsUntilTheComponentIsEnabled",
     [](MomentsTest& t) {
       t.world.Step(2);
       t.e->SetEnabled(true);
       t.journal.push_back("--");
       t.world.Step(2);
     },
     {"E.enabled", "--", "E.first"}},
    {"EnabledAndDisabledAgainBeforeAFrameGetsNoFirstUpdateYet",
     [](MomentsTest& t) {
       t.e->SetEnabled(true);
       t.e->SetEnabled(false);
       t.world.Step(2);
       t.e->SetEnabled(true);
       t.world.Step();
     },
     {"E.enabled", "E.disabled", "E.enabled", "E.first"}},
    {"CreatedOnlyOnceAcrossReactivation",
     [](MomentsTest& t) {
       t.Object("Parent").SetActive(false);
       t.Object("Parent").SetActive(true);
       t.world.Step();
     },
     {"C.disabled", "B.disabled", "A.disabled", "A.enabled", "B.enabled", "C.enabled"}},
    {"DeactivationDisablesInTheReverseOfTheEnableOrder",
     [](MomentsTest& t) { t.Object("Parent").SetActive(false); },
     {"C.disabled", "B.disabled", "A.disabled"}},
    {"ChildInsideAnInactiveParentStaysQuietWhenItselfToggles",
     [](MomentsTest& t) {
       t.Object("Parent").SetActive(false);
       t.journal.clear();
       t.Object("Child").SetActive(false);
       t.Object("Child").SetActive(true);
     },
     {}},
    {"DestroyWaitsForTheEndOfTheFrameThenDisablesAndDestroysInReverse",
     [](MomentsTest& t) {
       t.world->Destroy(t.Object("Parent"));
       t.journal.push_back("--");
       t.world.Step();
     },
     {"--", "C.disabled", "B.disabled", "A.disabled", "C.destroyed", "B.destroyed", "A.destroyed"}},
    {"DestroyNowRunsTheMomentsAtOnce",
     [](MomentsTest& t) {
       t.world->DestroyNow(t.Object("Child"));
       t.journal.push_back("--");
       t.world.Step();
     },
     {"C.disabled", "C.destroyed", "--"}},
    {"NeverCreatedObjectIsDestroyedWithoutMoments",
     [](MomentsTest& t) { t.world->DestroyNow(t.Object("Dormant")); },
     {}},
    {"DisabledComponentIsDestroyedWithoutADisable",
     [](MomentsTest& t) { t.world->DestroyNow(t.Object("Off")); },
     {"E.destroyed"}},
    {"DestroyingOneComponentLeavesItsNeighbours",
     [](MomentsTest& t) {
       t.world->Destroy(*t.a);
       t.world.Step();
       t.Object("Parent").SetActive(false);
     },
     {"A.disabled", "A.destroyed", "C.disabled", "B.disabled"}},
    {"UnloadDisablesThenDestroysEveryObject",
     [](MomentsTest& t) { EXPECT_TRUE(t.world.UnloadScene("Stage")); },
     {"E.destroyed", "C.disabled", "B.disabled", "A.disabled", "C.destroyed", "B.destroyed", "A.destroyed"}},
};

INSTANTIATE_TEST_SUITE_P(Moments, LifecycleTest, testing::ValuesIn(kLifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MomentsTest, TriggerNotificationsReachDisabledComponentsToo) {
  ASSERT_NE(world.LoadScene("Stage"), nullptr);
  Take();
  // The physics layer sends these to every component of the object; the engine must not
  // filter on the enabled flag. Only the collider's identity travels, so any address will do.
  alignas(16) unsigned char storage[64] = {};
  Collider& other = *reinterpret_cast<Collider*>(storage);
  for (Component* comp : {static_cast<Component*>(a), static_cast<Component*>(e)}) {
    ComponentMoments::TriggerEntered(*comp, other);
    ComponentMoments::TriggerLeft(*comp, other);
  }
  EXPECT_EQ(Take(), (Lines{"A.trigger entered", "A.trigger left", "E.trigger entered", "E.trigger left"}));
}

TEST_F(MomentsTest, FrameMomentsRunOnlyWhileEnabledAndActive) {
  ASSERT_NE(world.LoadScene("Stage"), nullptr);
  Take();
  Recorder& f = Object("Parent").AddComponent<Recorder>(journal, "F", /*frameMoments=*/true);
  world.Step();  // its first fixed step waits for its first update
  EXPECT_EQ(Take(), (Lines{"F.created", "F.enabled", "A.first", "B.first", "C.first", "F.first", "F.frame", "F.after",
                           "F.gui"}));
  f.SetEnabled(false);
  world.Step(3);
  Object("Parent").SetActive(false);
  f.SetEnabled(true);
  world.Step(3);
  EXPECT_EQ(Take(), (Lines{"F.disabled", "C.disabled", "B.disabled", "A.disabled"}));
}

// Overrides OnFrame and nothing else of the frame moments.
class FrameOnly : public Component {
 public:
  FrameOnly(Lines& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  std::function<void()> onFrame;

 protected:
  void OnFrame() override {
    journal_.push_back(name_ + ".frame");
    if (onFrame) onFrame();
  }

 private:
  Lines& journal_;
  std::string name_;
};

class Idle : public Component {};

// The World stops calling the frame moments a component leaves alone; the ones it does
// override keep coming in the order the components were added, across disabling, additions
// during a pass and destruction.
TEST_F(MomentsTest, FrameMomentsKeepTheirOrderAsIdleComponentsDropOut) {
  FrameOnly* p = nullptr;
  FrameOnly* s = nullptr;
  Recorder* q = nullptr;
  world.AddScene("Row", [&](Scene& scene) {
    GameObject& row = scene.CreateObject("Row");
    p = &row.AddComponent<FrameOnly>(journal, "P");
    row.AddComponent<Idle>();
    q = &row.AddComponent<Recorder>(journal, "Q", /*frameMoments=*/true);
    s = &row.AddComponent<FrameOnly>(journal, "S");
    row.AddComponent<Idle>();
  });
  ASSERT_NE(world.LoadScene("Row"), nullptr);
  world.Step(2);
  Take();
  // Fixed steps do not fall on every frame; this test is about the per-frame passes.
  auto Take = [this] {
    Lines lines = std::exchange(journal, {});
    std::erase(lines, "Q.physics");
    return lines;
  };
  bool changed = false;
  p->onFrame = [&] {
    if (std::exchange(changed, true)) return;
    Object("Row").AddComponent<FrameOnly>(journal, "T");  // joins from the next pass on
    s->SetEnabled(false);
  };
  world.Step();
  EXPECT_EQ(Take(), (Lines{"P.frame", "Q.frame", "Q.after", "Q.gui"}));
  world.Step();
  EXPECT_EQ(Take(), (Lines{"P.frame", "Q.frame", "T.frame", "Q.after", "Q.gui"}));
  s->SetEnabled(true);
  world.Step();
  EXPECT_EQ(Take(), (Lines{"P.frame", "Q.frame", "S.frame", "T.frame", "Q.after", "Q.gui"}));
  world->Destroy(*q);
  world.Step(2);
  EXPECT_EQ(Take(), (Lines{"P.frame", "Q.frame", "S.frame", "T.frame", "Q.after", "Q.gui", "Q.disabled", "Q.destroyed",
                           "P.frame", "S.frame", "T.frame"}));
}

// A Recorder of a declared phase; Steering derives from a drive-phase class and declares nothing.
template <FramePhase P>
class PhasedRecorder : public Recorder {
 public:
  static constexpr FramePhase kFramePhase = P;
  using Recorder::Recorder;
};
using Driver = PhasedRecorder<FramePhase::Drive>;
using Mover = PhasedRecorder<FramePhase::Move>;
class Steering : public Driver {
 public:
  using Driver::Driver;
};

// Every per-frame stage calls the drive phase, then the move phase, then the rest, each in the
// order of addition, however the components were added; a derived class keeps its base's phase.
TEST_F(MomentsTest, EveryStageRunsPhaseByPhaseWhateverTheOrderOfAddition) {
  Recorder* first = nullptr;
  world.AddScene("Car", [&](Scene& scene) {
    GameObject& car = scene.CreateObject("Car");
    first = &car.AddComponent<Recorder>(journal, "Rest1", true);
    car.AddComponent<Mover>(journal, "Move1", true);
    car.AddComponent<Driver>(journal, "Drive1", true);
    scene.CreateObject("Other").AddComponent<Recorder>(journal, "Rest2", true);
    car.AddComponent<Mover>(journal, "Move2", true);
    car.AddComponent<Steering>(journal, "Drive2", true);
  });
  ASSERT_NE(world.LoadScene("Car"), nullptr);
  world.Step(2);
  EXPECT_EQ(first->Phase(), FramePhase::Default);
  // The names of the components that logged one moment, in the order they logged it.
  auto Callers = [](const Lines& lines, const std::string& moment) {
    Lines names;
    for (const std::string& line : lines)
      if (line.ends_with("." + moment)) names.push_back(line.substr(0, line.find('.')));
    return names;
  };
  Take();
  world.Step();
  const Lines frame = Take();
  const Lines order{"Drive1", "Drive2", "Move1", "Move2", "Rest1", "Rest2"};
  for (const char* moment : {"frame", "after", "gui"}) EXPECT_EQ(Callers(frame, moment), order) << moment;
}

TEST_F(MomentsTest, AComponentThatThrowsIsReportedAndTheOthersGoOn) {
  world.AddScene("Faulty", [this](Scene& scene) {
    GameObject& o = scene.CreateObject("Faulty");
    o.AddComponent<Recorder>(journal, "X", true).onFrame = [](Recorder&) { throw std::runtime_error("broken wheel"); };
    o.AddComponent<Recorder>(journal, "Y", true);
  });
  ASSERT_NE(world.LoadScene("Faulty"), nullptr);
  Take();
  world.Step();
  EXPECT_EQ(Take(), (Lines{"X.first", "Y.first", "X.frame", "Y.frame", "X.after", "Y.after", "X.gui", "Y.gui"}));
  EXPECT_TRUE(world.Logged("World: 'Recorder' on 'Faulty' failed: broken wheel"));
}

struct PhysicsCase {
  const char* name;
  float frameTime;
  float timeScale;
  int frames;
  int expectedSteps;
};

class PhysicsStepTest : public testing::TestWithParam<PhysicsCase> {};

TEST_P(PhysicsStepTest, FixedStepsFollowGameTime) {
  const PhysicsCase& p = GetParam();
  Lines journal;
  TestWorld world(p.frameTime);
  world->CreateObject("Probe").AddComponent<Recorder>(journal, "P", true);
  world.Step();  // brings it to life and through its first update
  journal.clear();
  world->GetTime().SetTimeScale(p.timeScale);
  world.Step(p.frames);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "P.physics"), p.expectedSteps);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "P.frame"), p.frames);
}

INSTANTIATE_TEST_SUITE_P(Moments, PhysicsStepTest,
                         testing::Values(PhysicsCase{"SixtyFramesPerSecond", 1.f / 60.f, 1.f, 60, 50},
                                         PhysicsCase{"TwoAndAHalfStepsPerFrame", 0.05f, 1.f, 10, 25},
                                         PhysicsCase{"OneStepPerFrame", 0.02f, 1.f, 5, 5},
                                         PhysicsCase{"DoubleSpeed", 0.02f, 2.f, 5, 10},
                                         PhysicsCase{"Paused", 0.02f, 0.f, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Records the engine-system hooks of a frame.
class ProbeSystem : public WorldSystem {
 public:
  explicit ProbeSystem(World&) {}
  Lines* journal = nullptr;
  void PhysicsStep(float) override { journal->push_back("system.physics"); }
  void Frame() override { journal->push_back("system.frame"); }
  void AfterFrame() override { journal->push_back("system.after"); }
  void Render() override { journal->push_back("system.render"); }
  void ImmediateGui() override { journal->push_back("system.gui"); }
};

Routine Ticking(Lines& journal) {
  journal.push_back("routine.start");
  for (;;) {
    co_await NextFrame();
    journal.push_back("routine");
  }
}

// Starts a routine when enabled, and destroys the victim in its first frame update.
class Conductor : public Recorder {
 public:
  explicit Conductor(Lines& journal) : Recorder(journal, "P", true), journal_(journal) {
    onFrame = [this](Recorder&) {
      if (victim) GetWorld().Destroy(*std::exchange(victim, nullptr));
    };
  }
  GameObject* victim = nullptr;

 protected:
  void OnEnabled() override {
    Recorder::OnEnabled();
    StartRoutine(Ticking(journal_));
  }

 private:
  Lines& journal_;
};

TEST(FrameOrder, OneStepRunsTheStagesInTheDocumentedOrder) {
  // One fixed step per frame, so that every stage shows in every frame.
  Lines journal;
  TestWorld world(0.02f);
  world->System<ProbeSystem>().journal = &journal;
  // The feed runs at the input stage, before time counts the new frame.
  world->GetInput().SetFeed([&](Input&) { journal.push_back("input@" + std::to_string(world.Frame())); });
  // Before the first frame everything sits in the whole-run scene, which comes to life
  // at the start of the first Step, before its input stage.
  Conductor& conductor = world->CreateObject("Conductor").AddComponent<Conductor>(journal);
  GameObject& victim = world->CreateObject("Victim");
  victim.AddComponent<Recorder>(journal, "V");
  world.Step();
  EXPECT_EQ(Lines(journal.begin(), journal.begin() + 6),
            (Lines{"P.created", "P.enabled", "routine.start", "V.created", "V.enabled", "input@0"}));

  // Set up the second frame: a newcomer to start, a scene to load, a victim to destroy.
  conductor.GetGameObject().AddComponent<Recorder>(journal, "N");
  world.AddScene("Late", [&](Scene& scene) { scene.CreateObject("Late").AddComponent<Recorder>(journal, "L"); });
  world.Scenes().LoadAsync("Late")->OnCompleted([&](SceneOperation&) { journal.push_back("load completed"); });
  conductor.victim = &victim;
  journal.clear();

  world.Step();
  EXPECT_EQ(journal, (Lines{
                         "input@1",                                   // 1. input
                         "P.physics", "system.physics",               // 2. time, 3. fixed steps
                         "N.first",                                   // 4. before first update
                         "P.frame", "system.frame",                   // 5. frame update
                         "routine",                                   // 6. routines
                         "P.after", "system.after",                   // 7. after update
                         "L.created", "L.enabled", "load completed",  // 8. scene operations
                         "system.render",                             // 9. render
                         "P.gui", "system.gui",                       // 10. immediate GUI
                         "V.disabled", "V.destroyed",                 // 11. destruction
                     }));
}

}  // namespace
}  // namespace Engine
