/*
 * Checks the routine service, which gives the project one runner for routines that live beyond any
 * single scene. Its installer sits in a scene but binds the runner into the project container and
 * places its object in the persistent scene. The tests unload and reload that scene and count the
 * ticks of endless routines to see what keeps running and what stops.
 */
#include "framework/modules/routine_service/routine_service.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "framework/modules/routine_service/routine_service_installer.h"
#include "support/test_world.h"

namespace TessarinFramework::Modules::RoutineService {
namespace {

// An endless routine that adds one tick before it first waits and one more each time it is
// resumed. The counter must outlive the routine.
Engine::Routine Counting(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await Engine::NextFrame();
  }
}

// A scene whose own container carries a RoutineServiceInstaller.
void BuildSceneWithInstaller(Engine::Scene& scene) {
  Engine::GameObject& object = scene.CreateObject("SceneContext");
  auto& context = object.AddComponent<Engine::Di::Context>();
  context.AddInstaller(object.AddComponent<RoutineServiceInstaller>());
}

TEST(RoutineServiceTest, InstallerInASceneStillBindsIntoTheProjectContainer) {
  Engine::Testing::TestWorld world;
  world.AddScene("Menu", BuildSceneWithInstaller);
  world.AddScene("Level1Scene", [](Engine::Scene&) {});
  // The project container is made live before the scene loads, because the scene's installer binds
  // into it.
  world->EnsureProjectLive();
  Engine::Scene* menu = world.LoadScene("Menu");
  ASSERT_NE(menu, nullptr);
  // Parent containers are left out of this lookup, as the runner could otherwise be found through
  // the project container.
  EXPECT_FALSE(menu->GetContainer()->HasBinding<IRoutineRunner>(/*includeParents=*/false));
  IRoutineRunner* runner = world->ProjectContainer().TryResolve<IRoutineRunner>();
  ASSERT_NE(runner, nullptr);
  Engine::GameObject* object = world->FindObjectByName(RoutineServiceInstaller::kObjectName);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(&object->GetScene(), &world.Scenes().PersistentScene());

  // Loaded again, the scene finds the runner bound and makes no second one.
  ASSERT_TRUE(world.UnloadScene("Menu"));
  world.LoadScene("Menu");
  EXPECT_EQ(world->FindObjectsByName(RoutineServiceInstaller::kObjectName).size(), 1u);
  // The same pointer after the reload shows that the first runner was kept and not replaced.
  EXPECT_EQ(world->ProjectContainer().TryResolve<IRoutineRunner>(), runner);
}

TEST(RoutineServiceTest, RoutinesOutliveEverySceneUntilStopped) {
  Engine::Testing::TestWorld world;
  world.AddScene("Menu", BuildSceneWithInstaller);
  world->EnsureProjectLive();
  world.LoadScene("Menu");
  IRoutineRunner& runner = world->ProjectContainer().Resolve<IRoutineRunner>();
  int ticks = 0;
  Engine::RoutineHandle handle = runner.StartRoutine(Counting(&ticks));
  // The routine runs up to its first wait inside StartRoutine, so one tick is there before any
  // step.
  EXPECT_EQ(ticks, 1);
  ASSERT_TRUE(world.UnloadScene("Menu"));
  EXPECT_EQ(world.Scenes().LoadedCount(), 0);
  world.Step(5);
  const int afterUnload = ticks;
  // A loose bound: one tick at the start and about one per stepped frame, without fixing on which
  // frame the first resume falls.
  EXPECT_GT(afterUnload, 3);

  runner.StopRoutine(handle);
  world.Step(3);
  EXPECT_EQ(ticks, afterUnload);

  int others = 0;
  runner.StartRoutine(Counting(&others));
  runner.StartRoutine(Counting(&others));
  runner.StopAllRoutines();
  world.Step(3);
  // Two routines share the counter and tick once each when started. They are stopped before the
  // next frame, so the sum stays at 2.
  EXPECT_EQ(others, 2);
}

}  // namespace
}  // namespace TessarinFramework::Modules::RoutineService
