// Contexts: how the whole-run and scene containers are built and their scenes injected.
#include "engine/di/context.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/di/installer.h"
#include "engine/di/signal_bus.h"
#include "support/test_world.h"

namespace Engine::Di::ContextTests {
namespace {

using Lines = std::vector<std::string>;
using Testing::TestWorld;

// Bound by reference to a fixture field, so a test can compare addresses: an injected Settings
// pointer equal to &settings shows that the container handed out this very object and not a copy.
struct Settings {
  int value = 0;
};
struct LevelInfo {
  std::string name;
};

// A plain service built by the container; notes when.
struct Tracker {
  // The journal line is the only trace of construction: its place among the others tells when the
  // container made the object, and its absence that it never did. The parameter has to be
  // resolvable too, which the project installer's binding of the journal provides.
  explicit Tracker(Lines& journal) { journal.push_back("tracker made"); }
};

// An installer whose bindings the test gives.
class TestInstaller : public Installer {
 public:
  // The journal is held by reference, so it must outlive the installer. The name and the callback
  // are moved in and owned.
  TestInstaller(Lines& journal, std::string name, std::function<void(TestInstaller&)> install)
      : journal_(journal), name_(std::move(name)), install_(std::move(install)) {}
  void InstallBindings() override {
    // Written before any binding is made, so the line is there even when the container later fails
    // to build.
    journal_.push_back(name_ + " installs");
    // Calling an empty std::function throws std::bad_function_call, so an installer without a
    // callback only leaves its journal line.
    if (install_) install_(*this);
  }

 private:
  Lines& journal_;
  std::string name_;
  std::function<void(TestInstaller&)> install_;
};

// Found among the scene's components by a hierarchy binding.
class RaceService : public Component {};

// Injected with whatever the scene and the whole run bind.
class Driver : public Component {
 public:
  explicit Driver(std::string name) : name_(std::move(name)) {}
  // Receives its arguments by type: in these tests the journal and Settings come from the project
  // container, LevelInfo and RaceService from the scene's own. They are kept as pointers because
  // the component is constructed first, with just its name, and injected afterwards.
  void Constructor(Lines& journal, Settings& settings, LevelInfo& level, RaceService& race) {
    journal_ = &journal;
    settings_ = &settings;
    race_ = &race;
    journal.push_back(name_ + " injected for " + level.name);
  }
  Settings* settings_ = nullptr;
  RaceService* race_ = nullptr;

 protected:
  void OnCreated() override {
    // journal_ stays null until Constructor has run, so a driver created without injection writes
    // nothing. A "created" line therefore proves that injection came first.
    if (journal_) journal_->push_back(name_ + " created");
  }

 private:
  std::string name_;
  Lines* journal_ = nullptr;
};

// Needs only the whole-run bindings.
class Boot : public Component {
 public:
  // Asks for nothing that only a level binds, so it can sit in the persistent scene, where there
  // is no LevelInfo or RaceService.
  void Constructor(Lines& journal, Settings& settings) {
    journal.push_back("boot injected with " + std::to_string(settings.value));
  }
};

class ContextTest : public testing::Test {
 protected:
  // Only sets the objects up. The installer runs and Boot is injected later, in the world's first
  // step, so each test can still register scenes before that.
  void SetUp() override {
    // The whole run: journal and settings.
    GameObject& project = world.Scenes().PersistentScene().CreateObject("ProjectContext");
    auto& context = project.AddComponent<Context>();
    context.AddInstaller(project.AddComponent<TestInstaller>(journal, "project", [this](TestInstaller& i) {
      i.GetContainer().BindInstance<Lines>(journal);
      i.GetContainer().BindInstance<Settings>(settings);
    }));
    project.AddComponent<Boot>();
  }
  // A level scene: its own installers, a race service (on an inactive object) and drivers.
  void AddLevel(const std::string& name, std::function<void(Scene&, Context&)> extra = {}, int raceServices = 1) {
    // The builder may run after AddLevel has returned, so name, extra and raceServices are
    // captured by copy. Only the fixture is reached through a pointer, for the journal.
    world.AddScene(name, [=, this](Scene& scene) {
      GameObject& root = scene.CreateObject("SceneContext");
      auto& context = root.AddComponent<Context>();
      context.AddInstaller(root.AddComponent<TestInstaller>(journal, name, [name](TestInstaller& i) {
        i.GetContainer().BindInstance<LevelInfo>(std::make_shared<LevelInfo>(LevelInfo{name}));
        // Non-lazy makes the container look the service up while it is being built, before any
        // component is injected, instead of at the first request.
        i.GetContainer().BindFromHierarchy<RaceService>(/*nonLazy=*/true);
      }));
      for (int n = 0; n < raceServices; ++n) {
        GameObject& race = scene.CreateObject("Race");
        // Switched off before the service is added, so the hierarchy search succeeds only if it
        // looks at inactive objects as well.
        race.SetActive(false);
        race.AddComponent<RaceService>();
      }
      scene.CreateObject("Player").AddComponent<Driver>("player");
      GameObject& parked = scene.CreateObject("Parked");
      parked.SetActive(false);
      // Gets an "injected" line but no "created" line, because its object is inactive; the active
      // player gets both.
      parked.AddComponent<Driver>("parked");
      // Runs after the level's own installer has been added, so an installer added here comes
      // second.
      if (extra) extra(scene, context);
    });
  }

  // Members are destroyed in reverse order, so world goes first, while the journal and settings
  // that its containers and components refer to still exist. Moving world above them would break
  // that.
  Lines journal;
  Settings settings{3};
  TestWorld world;
};

TEST_F(ContextTest, TheWholeRunContainerIsBuiltAndItsSceneInjectedBeforeTheFirstFrame) {
  EXPECT_EQ(journal, Lines{});
  world.Step();
  EXPECT_EQ(journal, (Lines{"project installs", "boot injected with 3"}));
}

TEST_F(ContextTest, ASceneContainerIsBuiltOnLoadAndEveryComponentInjectedBeforeItsMoments) {
  AddLevel("Level1Scene");
  world.Step();
  // Drops the lines of the whole-run setup, so the comparison below sees the load alone.
  journal.clear();
  Scene* scene = world.LoadScene("Level1Scene");
  ASSERT_NE(scene, nullptr);
  // Inactive objects are injected too; created runs only for the active one, after injection.
  EXPECT_EQ(journal, (Lines{"Level1Scene installs", "player injected for Level1Scene",
                            "parked injected for Level1Scene", "player created"}));
  ASSERT_NE(scene->GetContainer(), nullptr);
  // The level's installer binds only LevelInfo and RaceService. The journal and Settings that
  // Driver also needs are reached through this parent.
  EXPECT_EQ(scene->GetContainer()->Parent(), &world->ProjectContainer());
  auto* player = world->FindObjectByName("Player")->GetComponent<Driver>();
  EXPECT_EQ(player->settings_, &settings) << "found through the whole-run container";
  EXPECT_EQ(player->race_, scene->GetContainer()->TryResolve<RaceService>()) << "found on an inactive object";
}

TEST_F(ContextTest, InstallersRunInTheOrderAddedAndNonLazyBindingsAreMadeBeforeInjection) {
  AddLevel("Level1Scene", [this](Scene& scene, Context& context) {
    GameObject& more = scene.CreateObject("More");
    // Added after the first installer although its object comes later: order of adding counts.
    context.AddInstaller(more.AddComponent<TestInstaller>(
        journal, "second", [](TestInstaller& i) { i.GetContainer().BindSingle<Tracker>(/*nonLazy=*/true); }));
  });
  world.Step();
  journal.clear();
  ASSERT_NE(world.LoadScene("Level1Scene"), nullptr);
  // Shows three phases: all installers run, then the non-lazy bindings are made, then the
  // components are injected. RaceService is non-lazy as well but writes no line.
  EXPECT_EQ(journal, (Lines{"Level1Scene installs", "second installs", "tracker made",
                            "player injected for Level1Scene", "parked injected for Level1Scene", "player created"}));
}

TEST_F(ContextTest, ALazyBindingNobodyAsksForIsNeverMade) {
  AddLevel("Level1Scene", [this](Scene& scene, Context& context) {
    context.AddInstaller(scene.CreateObject("More").AddComponent<TestInstaller>(
        journal, "second", [](TestInstaller& i) { i.GetContainer().BindSingle<Tracker>(); }));
  });
  ASSERT_NE(world.LoadScene("Level1Scene"), nullptr);
  // Three frames after the load give the Tracker every chance to appear late.
  world.Step(3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "tracker made"), 0);
}

TEST_F(ContextTest, ASceneInstallerCanBindIntoTheWholeRunContainer) {
  AddLevel("Level1Scene", [this](Scene& scene, Context& context) {
    context.AddInstaller(
        scene.CreateObject("Routines").AddComponent<TestInstaller>(journal, "routines", [](TestInstaller& i) {
          // Binds into the parent instead of the scene's own container, so the Tracker does not
          // belong to Level1Scene.
          i.ProjectContainer().BindSingle<Tracker>(true);
        }));
  });
  ASSERT_NE(world.LoadScene("Level1Scene"), nullptr);
  // The false argument limits the question to the container's own bindings. If parents were
  // searched too, the scene container would also answer yes and the next check could not tell the
  // two apart.
  EXPECT_TRUE(world->ProjectContainer().HasBinding<Tracker>(false));
  EXPECT_FALSE(world.Scenes().GetSceneByName("Level1Scene")->GetContainer()->HasBinding<Tracker>(false));
}

TEST_F(ContextTest, AComponentAddedToALiveSceneIsInjectedBeforeItsMoments) {
  AddLevel("Level1Scene");
  ASSERT_NE(world.LoadScene("Level1Scene"), nullptr);
  journal.clear();
  // No Step follows, so both lines must come from adding the component itself: a live scene
  // injects it on the spot from the scene's container, LevelInfo included, and only then creates
  // it.
  world->FindObjectByName("Player")->AddComponent<Driver>("late");
  EXPECT_EQ(journal, (Lines{"late injected for Level1Scene", "late created"}));
}

// One way to make a container fail. raceServices is how many matching components the scene gets;
// the hierarchy binding accepts exactly one, so 0 and 2 fail, while the missing-binding case keeps
// 1 to leave LevelInfo as the sole cause. logged is text that must appear in the log.
struct BrokenCase {
  const char* name;
  int raceServices;
  bool bindLevelInfo;
  const char* logged;
};

class BrokenSceneTest : public ContextTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, ALoadWhoseContainerCannotBeBuiltFailsWithTheReasonAndRunsNothing) {
  const BrokenCase& c = GetParam();
  // Built by hand because AddLevel always binds LevelInfo. Capturing by reference works here since
  // the load ends within this test body.
  world.AddScene("Level1Scene", [&](Scene& scene) {
    GameObject& root = scene.CreateObject("SceneContext");
    root.AddComponent<Context>().AddInstaller(root.AddComponent<TestInstaller>(journal, "level", [&](TestInstaller& i) {
      if (c.bindLevelInfo) i.GetContainer().BindInstance<LevelInfo>(std::make_shared<LevelInfo>());
      i.GetContainer().BindFromHierarchy<RaceService>(true);
    }));
    for (int n = 0; n < c.raceServices; ++n) scene.CreateObject("Race").AddComponent<RaceService>();
    scene.CreateObject("Player").AddComponent<Driver>("player");
  });
  world.Step();
  journal.clear();
  SceneOperationPtr op = world.Scenes().LoadAsync("Level1Scene");
  world.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_EQ(world.Scenes().GetSceneByName("Level1Scene"), nullptr);
  // The installer's line is expected, since bindings are installed before the failure. Neither an
  // "injected" nor a "created" line for the player may follow.
  EXPECT_EQ(journal, Lines{"level installs"}) << "nobody was created";
  EXPECT_TRUE(world.Logged(c.logged)) << testing::PrintToString(world.LogLines());
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, BrokenSceneTest,
    testing::Values(
        BrokenCase{"MissingBinding", 1, false,
                   "[ERROR] Di: the container of scene 'Level1Scene' could not be built: Container 'Level1Scene': no "
                   "binding for 'LevelInfo', needed by 'Driver::Constructor'"},
        BrokenCase{"NoComponentFoundInTheHierarchy", 0, true,
                   "'RaceService' must be found exactly once among the objects of scene 'Level1Scene', found 0"},
        BrokenCase{"TwoComponentsFoundInTheHierarchy", 2, true,
                   "'RaceService' must be found exactly once among the objects of scene 'Level1Scene', found 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Boot asks for a journal and settings that nobody binds here, so an attempted injection could not
// be satisfied. The load succeeds all the same, because without a Context none is attempted.
TEST(ContextWithoutBindings, ASceneWithoutAContextHasNoContainerAndInjectsNothing) {
  Lines journal;
  TestWorld world;
  world.AddScene("Plain", [&](Scene& scene) { scene.CreateObject("Boot").AddComponent<Boot>(); });
  Scene* scene = world.LoadScene("Plain");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetContainer(), nullptr);
  EXPECT_EQ(journal, Lines{});
}

// A signal with properties, traced through TraceData (found by argument-dependent lookup).
struct LapSignal {
  int Number = 0;
};
// Has to stay in the namespace of LapSignal for that lookup to find it. The double braces make a
// list of one key and value pair, which becomes a JSON object: number 2 gives {"Number":2}.
nlohmann::json TraceData(const LapSignal& s) { return {{"Number", s.Number}}; }

// Fires from its injection and from its created moment.
class Announcer : public Component {
 public:
  // Stores the bus for OnCreated, then fires number 1 while injection is still going on, the
  // earliest moment a component can reach the bus.
  void Constructor(SignalBus& bus) {
    bus_ = &bus;
    bus.Fire(LapSignal{1});
  }

 protected:
  // Relies on injection having come first, as bus_ is null until then.
  void OnCreated() override { bus_->Fire(LapSignal{2}); }

 private:
  SignalBus* bus_ = nullptr;
};

TEST(TestWorldSignals, RecordsEverySignalOfTheWholeRunBusFromTheStart) {
  Lines journal;
  TestWorld world;
  GameObject& project = world.Scenes().PersistentScene().CreateObject("ProjectContext");
  project.AddComponent<Context>().AddInstaller(
      project.AddComponent<TestInstaller>(journal, "core", [&](TestInstaller& i) {
        auto bus = std::make_shared<SignalBus>(&world->GetLog());
        // Must happen before the Announcer is injected: firing an undeclared signal throws
        // SignalError.
        bus->DeclareSignal<LapSignal>();
        // The lambda's own pointer ends on return, so the bus lives on through the container's
        // share.
        i.GetContainer().BindInstance<SignalBus>(bus);
      }));
  project.AddComponent<Announcer>();
  world.Step(2);
  ASSERT_TRUE(world.Signals().IsAttached());
  // One entry from Constructor and one from OnCreated. The first would be missing if the recorder
  // attached itself to the bus only after injection.
  EXPECT_EQ(world.Signals().Names(), (Lines{"LapSignal", "LapSignal"}));
  EXPECT_EQ(world.Signals().Count("LapSignal"), 2);
  ASSERT_NE(world.Signals().Last("LapSignal"), nullptr);
  EXPECT_EQ(world.Signals().Last("LapSignal")->data, (nlohmann::json{{"Number", 2}}));
  EXPECT_EQ(world.Signals().All().front().frame, 0) << "fired while the first frame set the run up";
}

}  // namespace
}  // namespace Engine::Di::ContextTests
