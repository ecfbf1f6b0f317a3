/*
 * Checks how the update service walks its receivers and how it is bound in a scene container. The
 * parameterised tests run once for each kind of pass: a Harness loads a world with the service and
 * makes named receivers, and Frame() steps that world once and returns the names called, in order.
 * Receivers can change the list or throw from inside their own callback, which pins down what an
 * index walk over a live list does. The installer tests load scenes with a Di context, with and
 * without a service set.
 */
#include "framework/modules/update_management/update_service.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/di/context.h"
#include "framework/modules/update_management/update_management_installer.h"
#include "support/test_world.h"

namespace {

using namespace TessarinFramework::Modules::UpdateManagement;
using Engine::Testing::TestWorld;

enum class Kind { Frame, Late, Fixed };

// A receiver of all three callbacks; registered with the list of one kind per test.
class Receiver : public IUpdate, public ILateUpdate, public IFixedUpdate {
 public:
  // Keeps a reference to calls, so that vector must outlive the receiver. Receivers of one Harness
  // share it, which gives the order across them.
  Receiver(std::string name, std::vector<std::string>& calls) : name_(std::move(name)), calls_(calls) {}
  std::function<void()> onCall;  // runs inside the callback

  void FrameTick() override { Called(Kind::Frame); }
  void LateFrameTick() override { Called(Kind::Late); }
  void PhysicsTick() override { Called(Kind::Fixed); }

  Kind kind = Kind::Frame;

 private:
  // A callback from a list other than the chosen one leaves a marked name such as "A@wrong-list",
  // so the comparison with the expected names fails.
  void Called(Kind k) {
    if (k != kind) {
      calls_.push_back(name_ + "@wrong-list");
      return;
    }
    // Recorded before the hook runs, so a receiver that throws still shows up: B is part of {"A",
    // "B"} in the throwing case.
    calls_.push_back(name_);
    if (onCall) onCall();
  }
  std::string name_;
  std::vector<std::string>& calls_;
};

// Receiver implements all three callback interfaces, so a plain s.Add(r) would be ambiguous; the
// cast picks the overload for its kind.
void Add(IUpdateService& s, Receiver& r) {
  switch (r.kind) {
    case Kind::Frame:
      s.Add(static_cast<IUpdate&>(r));
      break;
    case Kind::Late:
      s.Add(static_cast<ILateUpdate&>(r));
      break;
    case Kind::Fixed:
      s.Add(static_cast<IFixedUpdate&>(r));
      break;
  }
}
void Remove(IUpdateService& s, Receiver& r) {
  switch (r.kind) {
    case Kind::Frame:
      s.Remove(static_cast<IUpdate&>(r));
      break;
    case Kind::Late:
      s.Remove(static_cast<ILateUpdate&>(r));
      break;
    case Kind::Fixed:
      s.Remove(static_cast<IFixedUpdate&>(r));
      break;
  }
}

// A world stepped at the physics step, so every frame runs exactly one of each pass.
class Harness {
 public:
  explicit Harness(Kind kind) : kind_(kind), world_(Options()) {
    world_.AddScene("Services", [this](Engine::Scene& scene) {
      service_ = &scene.CreateObject("UpdateService").AddComponent<UpdateService>();
    });
    world_.LoadScene("Services");
    world_.Step();  // the service has had its first update: every pass runs from now on
  }
  // Static because it is called while members are still being initialised. One physics step per
  // frame lets the three kinds share the same expected lists.
  static TestWorld::Options Options() {
    TestWorld::Options options;
    options.frameTime = 0.02f;
    options.config.fixedDeltaTime = 0.02f;
    return options;
  }
  // Does not register the receiver, which is how D can start outside the list. The unique_ptr
  // keeps returned references valid when the vector grows.
  Receiver& Make(const std::string& name) {
    receivers_.push_back(std::make_unique<Receiver>(name, calls_));
    receivers_.back()->kind = kind_;
    return *receivers_.back();
  }
  // The calls of one frame.
  std::vector<std::string> Frame() {
    calls_.clear();
    world_.Step();
    return calls_;
  }
  UpdateService& Service() { return *service_; }

 private:
  Kind kind_;
  std::vector<std::string> calls_;
  std::vector<std::unique_ptr<Receiver>> receivers_;
  // Declared after calls_ and receivers_, so the world and its service are destroyed while the
  // receivers still exist.
  TestWorld world_;
  UpdateService* service_ = nullptr;
};

class UpdateServiceTest : public ::testing::TestWithParam<Kind> {};

struct WalkCase {
  const char* name;
  // Wires the receivers A, B, C (already added in that order) and may add more.
  std::function<void(IUpdateService&, Receiver& a, Receiver& b, Receiver& c, Receiver& d)> setUp;
  std::vector<std::string> firstFrame;
  std::vector<std::string> secondFrame;
};

// When B at index 1 of [A, B, C] removes itself, C moves to index 1 while the walk goes on to 2
// and ends: the first frame is A, B and the second A, C. Removing A from B's callback shifts the
// list the same way and leaves B, C.
TEST_P(UpdateServiceTest, IndexWalkConsequences) {
  const std::vector<WalkCase> cases = {
      {"registration order", [](auto&, auto&, auto&, auto&, auto&) {}, {"A", "B", "C"}, {"A", "B", "C"}},
      {"self-removal skips the next entry once",
       [](IUpdateService& s, Receiver&, Receiver& b, Receiver&, Receiver&) { b.onCall = [&] { Remove(s, b); }; },
       {"A", "B"},
       {"A", "C"}},
      {"removing an earlier entry skips the next one once",
       [](IUpdateService& s, Receiver& a, Receiver& b, Receiver&, Receiver&) {
         b.onCall = [&] {
           Remove(s, a);
           // Clearing the hook limits it to the first frame. It comes last because the assignment
           // destroys the running closure with its captures.
           b.onCall = nullptr;
         };
       },
       {"A", "B"},
       {"B", "C"}},
      {"a later entry removed during the pass is not called",
       [](IUpdateService& s, Receiver& a, Receiver&, Receiver& c, Receiver&) { a.onCall = [&] { Remove(s, c); }; },
       {"A", "B"},
       {"A", "B"}},
      {"an entry added during the pass runs in that pass",
       [](IUpdateService& s, Receiver&, Receiver& b, Receiver&, Receiver& d) {
         b.onCall = [&] {
           // The list grows to [A, B, C, D] while the walk is at index 1, and the walk goes by the
           // grown size, so D is reached.
           Add(s, d);
           b.onCall = nullptr;
         };
       },
       {"A", "B", "C", "D"},
       {"A", "B", "C", "D"}},
      {"a throwing receiver ends the pass; the next pass starts at entry 0",
       [](IUpdateService&, Receiver&, Receiver& b, Receiver&, Receiver&) {
         b.onCall = [&] {
           // Cleared before the throw, otherwise the second frame would stop at B as well.
           b.onCall = nullptr;
           throw std::runtime_error("receiver failed");
         };
       },
       {"A", "B"},
       {"A", "B", "C"}},
      {"an object added twice is called twice",
       [](IUpdateService& s, Receiver& a, Receiver&, Receiver&, Receiver&) { Add(s, a); },
       {"A", "B", "C", "A"},
       {"A", "B", "C", "A"}},
      {"removing an unregistered object changes nothing",
       [](IUpdateService& s, Receiver&, Receiver&, Receiver&, Receiver& d) { Remove(s, d); },
       {"A", "B", "C"},
       {"A", "B", "C"}},
      {"remove takes the first occurrence only",
       [](IUpdateService& s, Receiver& a, Receiver&, Receiver&, Receiver&) {
         Add(s, a);
         // [A, B, C, A] loses index 0 and becomes [B, C, A]; taking the last occurrence would
         // leave A, B, C.
         Remove(s, a);
       },
       {"B", "C", "A"},
       {"B", "C", "A"}},
  };
  for (const WalkCase& test : cases) {
    SCOPED_TRACE(test.name);
    Harness h(GetParam());
    Receiver& a = h.Make("A");
    Receiver& b = h.Make("B");
    Receiver& c = h.Make("C");
    Receiver& d = h.Make("D");
    for (Receiver* r : {&a, &b, &c}) Add(h.Service(), *r);
    test.setUp(h.Service(), a, b, c, d);
    EXPECT_EQ(h.Frame(), test.firstFrame);
    EXPECT_EQ(h.Frame(), test.secondFrame);
  }
}

TEST_P(UpdateServiceTest, NoPassWhileTheServiceIsDisabledOrItsObjectInactive) {
  Harness h(GetParam());
  Receiver& a = h.Make("A");
  Add(h.Service(), a);
  h.Service().SetEnabled(false);
  EXPECT_TRUE(h.Frame().empty());
  // Enabled again before the object is switched off, so the next empty frame is due to the
  // inactive object alone.
  h.Service().SetEnabled(true);
  h.Service().GetGameObject().SetActive(false);
  EXPECT_TRUE(h.Frame().empty());
  h.Service().GetGameObject().SetActive(true);
  // The registration outlasts both pauses: A is called without being added again.
  EXPECT_EQ(h.Frame(), std::vector<std::string>{"A"});
}

INSTANTIATE_TEST_SUITE_P(EachPass, UpdateServiceTest, ::testing::Values(Kind::Frame, Kind::Late, Kind::Fixed),
                         [](const auto& info) {
                           switch (info.param) {
                             case Kind::Frame:
                               return std::string("FrameUpdate");
                             case Kind::Late:
                               return std::string("AfterUpdate");
                             case Kind::Fixed:
                               return std::string("PhysicsStep");
                           }
                           return std::string();
                         });

// Asks for the service the way any injected class would.
class ServiceUser : public Engine::Component {
 public:
  void Constructor(IUpdateService& service) { service_ = &service; }
  IUpdateService* service_ = nullptr;
};

TEST(UpdateManagementInstaller, BindsTheSceneServiceUnderItsInterfaceOnly) {
  TestWorld world;
  UpdateService* service = nullptr;
  ServiceUser* user = nullptr;
  world.AddScene("Services", [&](Engine::Scene& scene) {
    Engine::GameObject& root = scene.CreateObject("Context");
    auto& context = root.AddComponent<Engine::Di::Context>();
    auto& installer = root.AddComponent<UpdateManagementInstaller>();
    service = &scene.CreateObject("UpdateService").AddComponent<UpdateService>();
    installer.SetUpdateService(service);
    context.AddInstaller(installer);
    user = &scene.CreateObject("User").AddComponent<ServiceUser>();
  });
  Engine::Scene* scene = world.LoadScene("Services");
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->GetContainer(), nullptr);
  EXPECT_EQ(user->service_, static_cast<IUpdateService*>(service));
  // A class that asks for the concrete UpdateService finds no binding here and has to depend on
  // IUpdateService.
  EXPECT_FALSE(scene->GetContainer()->HasBinding<UpdateService>());
}

TEST(UpdateManagementInstaller, WithoutAServiceTheSceneContainerCannotBeBuilt) {
  TestWorld world;
  world.AddScene("Services", [&](Engine::Scene& scene) {
    Engine::GameObject& root = scene.CreateObject("Context");
    auto& context = root.AddComponent<Engine::Di::Context>();
    context.AddInstaller(root.AddComponent<UpdateManagementInstaller>());
  });
  Engine::SceneOperationPtr op = world.Scenes().LoadAsync("Services");
  world.StepUntil([&] { return op->IsDone(); }, 10);
  EXPECT_TRUE(op->Failed());
  EXPECT_TRUE(world.Logged("no updateService is set"));
}

}  // namespace
