// Scene loads and unloads: when they complete, their callbacks, modes and failures.
#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace Engine {
namespace {

using Lines = std::vector<std::string>;
using Testing::TestWorld;

// Notes its lifecycle, and can run a request from its first frame update.
class Marker : public Component {
 public:
  explicit Marker(Lines& journal) : journal_(journal) {}
  // OnFrame empties this before calling it, so an assigned request runs in one frame only.
  std::function<void()> onFirstFrame;
  bool created = false;

 protected:
  // Sets a flag instead of writing a line, so the journal holds nothing but destructions and a
  // plain load leaves it empty.
  void OnCreated() override { created = true; }
  // Reads the scene's name during destruction, so the object must still be attached to its scene
  // when this moment runs.
  void OnDestroyed() override { journal_.push_back(GetGameObject().GetScene().Name() + " destroyed"); }
  void OnFrame() override {
    if (onFirstFrame) std::exchange(onFirstFrame, nullptr)();
  }

 private:
  Lines& journal_;
};

class SceneManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Only registers the builders. The lambda keeps the name pointer by value, which stays valid
    // after the loop because it points at a string literal.
    for (const char* name : {"Alpha", "Beta", "Gamma"})
      world.AddScene(name, [this, name](Scene& scene) {
        // Filled when the builder runs, so a scene has an entry here only once it has been loaded.
        markers[name] = &scene.CreateObject(std::string(name) + "Object").AddComponent<Marker>(journal);
      });
  }
  SceneManager& Scenes() { return world.Scenes(); }

  // Declared before the world, because members are destroyed in reverse order and the markers in
  // the world hold a reference to it.
  Lines journal;
  TestWorld world;
  std::map<std::string, Marker*> markers;
};

struct TimingCase {
  const char* name;
  bool unload;           // else a load
  bool fromFrameUpdate;  // requested inside OnFrame, else between frames
};

class OperationTimingTest : public SceneManagerTest, public testing::WithParamInterface<TimingCase> {};

// All four cases share one body. The unload flag also states whether Alpha is present before the
// operation completes, and its negation whether it is present afterwards.
TEST_P(OperationTimingTest, CompletesInTheNextFrameNotTheOneItWasRequestedIn) {
  const TimingCase& c = GetParam();
  // An unload needs Alpha loaded first, since UnloadAsync returns null for a scene that is not.
  if (c.unload) {
    ASSERT_NE(world.LoadScene("Alpha"), nullptr);
  }
  // A host in the whole-run scene makes the request from its frame update.
  Marker& host = Scenes().PersistentScene().CreateObject("Host").AddComponent<Marker>(journal);
  // Brings the host to life and spends a frame update with no request set, so a request assigned
  // later runs in exactly the next Step.
  world.Step();
  SceneOperationPtr op;
  auto request = [&] { op = c.unload ? Scenes().UnloadAsync("Alpha") : Scenes().LoadAsync("Alpha"); };
  // Scene operations are carried out after the frame updates of the same frame. The request made
  // inside OnFrame therefore shows that the stage still ahead in that frame does not pick it up.
  if (c.fromFrameUpdate) {
    host.onFirstFrame = request;
    world.Step();  // the request's own frame
  } else {
    request();
  }
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(op->Progress(), 0.f);
  EXPECT_EQ(Scenes().GetSceneByName("Alpha") != nullptr, c.unload) << "nothing changed yet";
  world.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->Progress(), 1.f);
  EXPECT_FALSE(op->Failed());
  EXPECT_EQ(Scenes().GetSceneByName("Alpha") != nullptr, !c.unload);
  // The host lives in the whole-run scene and survives, so an unload journals Alpha's marker
  // alone.
  EXPECT_EQ(journal, c.unload ? Lines{"Alpha destroyed"} : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Scenes, OperationTimingTest,
                         testing::Values(TimingCase{"LoadBetweenFrames", false, false},
                                         TimingCase{"LoadFromAFrameUpdate", false, true},
                                         TimingCase{"UnloadBetweenFrames", true, false},
                                         TimingCase{"UnloadFromAFrameUpdate", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneManagerTest, CallbacksRunOnceTheSceneIsLiveAndLateOnesRunAtOnce) {
  SceneOperationPtr op = Scenes().LoadAsync("Beta");
  Lines calls;
  // A failed ASSERT inside the lambda leaves only the lambda. "first" would then be absent and the
  // check on calls below would fail as well.
  op->OnCompleted([&](SceneOperation& done) {
    // By now the objects exist and have had their moments.
    ASSERT_NE(done.GetScene(), nullptr);
    EXPECT_TRUE(done.GetScene()->IsLive());
    EXPECT_TRUE(markers.at("Beta")->created);
    calls.push_back("first");
  });
  // Placed between two recording callbacks, so that "second" can only appear if the exception was
  // caught and the remaining callbacks still ran.
  op->OnCompleted([&](SceneOperation&) { throw std::runtime_error("a careless listener"); });
  op->OnCompleted([&](SceneOperation&) { calls.push_back("second"); });
  world.Step();
  EXPECT_EQ(calls, (Lines{"first", "second"})) << "one failing callback does not stop the others";
  EXPECT_TRUE(world.Logged("Scenes: a completion callback of loading 'Beta' failed: a careless listener"));
  // The operation is already done, so this runs inside OnCompleted itself; no Step separates the
  // call from the check.
  op->OnCompleted([&](SceneOperation&) { calls.push_back("late"); });
  EXPECT_EQ(calls, (Lines{"first", "second", "late"}));
}

TEST_F(SceneManagerTest, ARequestMadeByACallbackWaitsForTheNextFrame) {
  SceneOperationPtr second;
  // The returned operation is not kept here, yet its callback still runs. The inner request is
  // made while the frame's scene operations are being completed, and that pass must not take it
  // up.
  Scenes().LoadAsync("Alpha")->OnCompleted([&](SceneOperation&) { second = Scenes().LoadAsync("Beta"); });
  world.Step();
  // Non-null proves that the callback ran during the first Step, which makes the IsDone check
  // below meaningful.
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->IsDone());
  world.Step();
  EXPECT_TRUE(second->IsDone());
}

TEST_F(SceneManagerTest, SingleModeReplacesEveryLoadedSceneButNotTheWholeRunScene) {
  // No scene is loaded at this point, so the object goes into the whole-run scene. Created after
  // Alpha was loaded, it would belong to Alpha and be destroyed with it.
  Marker& keeper = world->CreateObject("Keeper").AddComponent<Marker>(journal);
  ASSERT_NE(world.LoadScene("Alpha"), nullptr);
  ASSERT_NE(world.LoadScene("Beta"), nullptr);
  Scene* gamma = world.LoadScene("Gamma", LoadMode::Single);
  ASSERT_NE(gamma, nullptr);
  // The whole-run scene is not part of this list, although it is still alive.
  EXPECT_EQ(Scenes().LoadedScenes(), std::vector<Scene*>{gamma});
  EXPECT_EQ(Scenes().GetActiveScene(), gamma);
  // The replaced scenes go in the order in which they were loaded.
  EXPECT_EQ(journal, (Lines{"Alpha destroyed", "Beta destroyed"}));
  EXPECT_FALSE(keeper.IsDestroyed());
}

TEST_F(SceneManagerTest, TheFirstLoadedSceneIsActiveAndUnloadingTheActiveOneFallsBack) {
  EXPECT_EQ(Scenes().GetActiveScene(), nullptr);
  EXPECT_EQ(&world->CreateObject("Early").GetScene(), &Scenes().PersistentScene()) << "no scene yet: whole run";
  Scene* alpha = world.LoadScene("Alpha");
  Scene* beta = world.LoadScene("Beta");
  Scene* gamma = world.LoadScene("Gamma");
  EXPECT_EQ(Scenes().GetActiveScene(), alpha) << "additive loads leave the active scene";
  // Makes the last loaded scene active, so that unloading it has to choose between Alpha and Beta.
  // Alpha was loaded first and is taken; with Alpha gone Beta follows, and then null.
  ASSERT_TRUE(Scenes().SetActiveScene(*gamma));
  EXPECT_EQ(&world->CreateObject("New").GetScene(), gamma) << "new objects go into the active scene";
  ASSERT_TRUE(world.UnloadScene("Gamma"));
  EXPECT_EQ(Scenes().GetActiveScene(), alpha) << "falls back to the first loaded scene";
  ASSERT_TRUE(world.UnloadScene("Alpha"));
  EXPECT_EQ(Scenes().GetActiveScene(), beta);
  ASSERT_TRUE(world.UnloadScene("Beta"));
  EXPECT_EQ(Scenes().GetActiveScene(), nullptr);
}

TEST_F(SceneManagerTest, UnloadingASceneThatIsNotLoadedStartsNothing) {
  EXPECT_EQ(Scenes().UnloadAsync("Alpha"), nullptr) << "never loaded";
  EXPECT_EQ(Scenes().UnloadAsync("Nowhere"), nullptr) << "unknown";
  ASSERT_NE(world.LoadScene("Alpha"), nullptr);
  ASSERT_NE(Scenes().UnloadAsync("Alpha"), nullptr);
  // Alpha is still loaded here because no frame has passed since the first request. The pending
  // unload alone makes this one return null.
  EXPECT_EQ(Scenes().UnloadAsync("Alpha"), nullptr) << "already being unloaded";
  world.Step();
  EXPECT_EQ(Scenes().UnloadAsync("Alpha"), nullptr) << "unloaded";
  EXPECT_FALSE(Scenes().HasPendingOperations());
}

struct FailureCase {
  const char* name;
  // Takes the manager so that each case can pick its own LoadAsync overload, by name or by build
  // index.
  std::function<SceneOperationPtr(SceneManager&)> request;
  const char* logged;
};

class LoadFailureTest : public SceneManagerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailureTest, FailsButStillCompletesInALaterFrame) {
  // Added in every case, as the fourth entry after Alpha, Beta and Gamma. That is why the index
  // case expects the range 0..3 in its message.
  world.AddScene("Broken", [](Scene& scene) {
    // This object exists before the builder throws. The checks for no scene and a loaded count of
    // 0 show that the half-built scene is not kept.
    scene.CreateObject("Half");
    throw std::runtime_error("bad track anchors");
  });
  SceneOperationPtr op = GetParam().request(Scenes());
  ASSERT_NE(op, nullptr);
  bool called = false;
  // Stores the result of Failed(), so true means both that the callback ran and that it saw the
  // failure.
  op->OnCompleted([&](SceneOperation& done) { called = done.Failed(); });
  // Even an unknown name or a bad index is not reported as done at once, which gives the caller
  // time to attach callbacks.
  EXPECT_FALSE(op->IsDone());
  world.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_TRUE(called);
  EXPECT_EQ(op->GetScene(), nullptr);
  EXPECT_EQ(Scenes().LoadedCount(), 0);
  EXPECT_EQ(Scenes().GetActiveScene(), nullptr);
  EXPECT_TRUE(world.Logged(GetParam().logged)) << testing::PrintToString(world.LogLines());
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, LoadFailureTest,
    testing::Values(FailureCase{"UnknownName", [](SceneManager& s) { return s.LoadAsync("Nowhere"); },
                                "[ERROR] Scenes: scene 'Nowhere' is not in the build list"},
                    FailureCase{"IndexOutOfRange", [](SceneManager& s) { return s.LoadAsync(7); },
                                "[ERROR] Scenes: build index 7 is out of range (0..3)"},
                    FailureCase{"BuilderThrows", [](SceneManager& s) { return s.LoadAsync("Broken"); },
                                "[ERROR] Scenes: building scene 'Broken' failed: bad track anchors"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneManagerTest, BuildListNamesAreFileNamesWithoutFoldersAndExtension) {
  // A backslash separates folders as well, and only the last extension is dropped: the fourth
  // entry becomes "b.c". A query must match a whole name or a whole path, so "Level1" does not
  // find "Level1Scene".
  world.SetBuildList({"Scenes/EntryPointScene.scene", "Scenes/Levels/Level1Scene.json", "Plain", "a\\b.c.json"});
  struct {
    const char* query;
    int index;
  } cases[] = {
      {"EntryPointScene", 0}, {"Scenes/EntryPointScene.scene", 0}, {"Level1Scene", 1}, {"Plain", 2}, {"b.c", 3},
      {"Level1", -1}};
  for (const auto& c : cases) EXPECT_EQ(Scenes().BuildIndexOf(c.query), c.index) << c.query;
  EXPECT_EQ(Scenes().ScenePathByBuildIndex(1), "Scenes/Levels/Level1Scene.json");
  EXPECT_EQ(Scenes().ScenePathByBuildIndex(4), "");

  // The builder is registered under the bare name, while the load by index 1 starts from the path.
  // The reduced name joins the two, and the scene keeps the list's index and full path.
  world.AddScene("Level1Scene", [](Scene& scene) { scene.CreateObject("Track"); });
  SceneOperationPtr op = Scenes().LoadAsync(1);
  world.Step();
  ASSERT_NE(op->GetScene(), nullptr);
  EXPECT_EQ(op->GetScene()->Name(), "Level1Scene");
  EXPECT_EQ(op->GetScene()->BuildIndex(), 1);
  EXPECT_EQ(op->GetScene()->Path(), "Scenes/Levels/Level1Scene.json");
}

}  // namespace
}  // namespace Engine
