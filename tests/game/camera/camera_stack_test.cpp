// AddToStackCamera and SortToStackCameras: overlay cameras that stay loaded join the main
// camera of each level scene when the level has loaded, in the order of their sortingOrder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/di/context.h"
#include "engine/render/camera.h"
#include "game/boot/boot_test_world.h"
#include "game/camera/add_to_stack_camera.h"
#include "game/camera/sort_to_stack_cameras.h"
#include "game/signals/level_loaded_signal.h"

namespace TessarinFramework::Game {
namespace {

struct Overlay {
  std::string name;
  int32_t sortingOrder = 0;
  bool enabled = true;
};

// Overlay cameras in a scene loaded first; a level scene with a base camera (tagged as the
// main camera, or not) carrying SortToStackCameras, loaded after them.
class StackWorld {
 public:
  // Builds both scenes and loads them but doesn't fire the level signal, so a test can look at the
  // stack before and after LevelLoaded. The two flags each take away one condition for finding the
  // main camera: its tag, or its active object.
  StackWorld(std::vector<Overlay> overlays, bool tagMain = true, bool mainActive = true)
      : world_({"OverlayScene", "LevelScene"}) {
    // The list is captured by value because the world keeps the builder after this constructor's
    // argument is gone.
    world_.Scenes().RegisterBuilder("OverlayScene", [overlays](Engine::Scene& scene) {
      scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
      for (const Overlay& o : overlays) {
        Engine::GameObject& object = scene.CreateObject(o.name);
        object.AddComponent<Engine::Camera>();
        auto& stacking = object.AddComponent<AddToStackCamera>();
        stacking.sortingOrder = o.sortingOrder;
        stacking.SetEnabled(o.enabled);
      }
    });
    world_.Scenes().RegisterBuilder("LevelScene", [tagMain, mainActive](Engine::Scene& scene) {
      scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
      Engine::GameObject& object = scene.CreateObject("Main Camera");
      if (tagMain) object.SetTag(Engine::kMainCameraTag);
      object.AddComponent<Engine::Camera>();
      object.AddComponent<SortToStackCameras>();
      object.SetActive(mainActive);
    });
    world_.MakeProjectLive();
    world_.LoadScene("OverlayScene");
    world_.LoadScene("LevelScene");
    // Picks the base camera by position, so it's found without its tag and while its object is
    // inactive. With two overlays it is index 2, which relies on FindAll listing cameras in load
    // order and counting inactive ones. Another camera in either scene could shift the index.
    base_ = world_->FindAll<Engine::Camera>()[overlays.size()];
  }

  void LevelLoaded() { world_.Bus().Fire(Signals::LevelLoadedSignal(1)); }
  Engine::Camera& Base() { return *base_; }
  // The name must belong to an object that has a camera; neither lookup is checked.
  Engine::Camera& Camera(const std::string& name) {
    return *world_->FindObjectByName(name)->GetComponent<Engine::Camera>();
  }
  // The stack holds weak references, so an entry whose camera has been destroyed reads as "<gone>"
  // instead of being dereferenced.
  std::vector<std::string> Stack() {
    std::vector<std::string> names;
    for (const auto& entry : base_->CameraStack()) names.push_back(entry ? entry->GetGameObject().Name() : "<gone>");
    return names;
  }

 private:
  Testing::BootTestWorld world_;
  Engine::Camera* base_ = nullptr;
};

// Each case gets a fresh world, because stacks and render types carry over once the signal has
// been fired.
TEST(CameraStackTest, OverlaysJoinTheMainCameraInAscendingSortingOrderKeepingTheOrderOfEqualOnes) {
  struct Case {
    const char* name;
    std::vector<Overlay> overlays;  // enabled (and appended) in this order
    std::vector<std::string> stack;
  };
  // Equal orders show that the sort is stable. In the third case A and D both have 0 and A was
  // created first, so -4, 0, 0, 7 must read B, A, D, C and never B, D, A, C.
  const std::vector<Case> cases = {
      {"5 then 2 ends as 2, 5", {{"A", 5}, {"B", 2}}, {"B", "A"}},
      {"equal orders keep their order", {{"A", 3}, {"B", 3}, {"C", 1}}, {"C", "A", "B"}},
      {"negative orders first", {{"A", 0}, {"B", -4}, {"C", 7}, {"D", 0}}, {"B", "A", "D", "C"}},
      {"a disabled one misses the level", {{"A", 2}, {"B", 1, false}}, {"A"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    StackWorld world(test.overlays);
    // Loading the scenes isn't enough to join; the stack fills when the signal arrives.
    EXPECT_TRUE(world.Stack().empty());
    world.LevelLoaded();
    EXPECT_EQ(world.Stack(), test.stack);
    // Joining also switches a camera's render type to Overlay. The disabled one never joins, so it
    // must still be Base.
    for (const Overlay& o : test.overlays)
      EXPECT_EQ(world.Camera(o.name).RenderType(),
                o.enabled ? Engine::CameraRenderType::Overlay : Engine::CameraRenderType::Base)
          << o.name;
    EXPECT_EQ(world.Base().RenderType(), Engine::CameraRenderType::Base);
  }
}

// The overlays are enabled in both cases, so only the failed search for a main camera can keep
// them out. They must also stay Base, which shows that the render type isn't changed ahead of a
// successful join.
TEST(CameraStackTest, WithoutAMainCameraNoCameraJoinsAnyStack) {
  struct Case {
    const char* name;
    bool tagged;
    bool active;
  };
  const std::vector<Case> cases = {{"the base camera is not tagged as main", false, true},
                                   {"the main camera's object is inactive", true, false}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    StackWorld world({{"A", 1}, {"B", 0}}, test.tagged, test.active);
    world.LevelLoaded();
    EXPECT_TRUE(world.Stack().empty());
    EXPECT_EQ(world.Camera("A").RenderType(), Engine::CameraRenderType::Base);
    EXPECT_EQ(world.Camera("B").RenderType(), Engine::CameraRenderType::Base);
  }
}

TEST(CameraStackTest, TheSortKeepsTheSameStackObjectAndPutsCamerasWithoutTheComponentLast) {
  StackWorld world({{"A", 4}, {"B", 1}});
  // The address is kept before the signal, to be compared with the one the camera returns after
  // the sort.
  std::vector<Engine::Weak<Engine::Camera>>* stack = &world.Base().CameraStack();
  // A camera put on the stack by other code, without an AddToStackCamera.
  Engine::Camera& stray =
      world.Camera("A").GetGameObject().GetScene().CreateObject("Stray").AddComponent<Engine::Camera>();
  // The stray goes in before the signal, so it stands ahead of A and B when they are appended.
  // Ending last therefore means that the sort moved it there: Stray, A, B becomes B, A, Stray.
  stack->emplace_back(&stray);
  world.LevelLoaded();
  EXPECT_EQ(world.Stack(), (std::vector<std::string>{"B", "A", "Stray"}));
  // The sort has to work on the camera's own vector, so that code holding a reference to it sees
  // the new order.
  EXPECT_EQ(&world.Base().CameraStack(), stack);
}

}  // namespace
}  // namespace TessarinFramework::Game
