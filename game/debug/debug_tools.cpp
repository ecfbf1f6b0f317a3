/*
 * Builds the debug objects in the whole-run scene and wires the activator to the actions object.
 */
#include "game/debug/debug_tools.h"

#include "engine/console/debug_console.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "framework/core/component_helpers/fps_display.h"
#include "game/debug/debug_console_actions.h"
#include "game/debug/debug_console_activator.h"
#include "game/debug/debug_console_variables.h"

namespace TessarinFramework::Game {

void InstallDebugTools(Engine::World& world) {
  if (!world.IsDevelopmentBuild()) return;
  Engine::Scene& wholeRun = world.Scenes().PersistentScene();
  // The name of the actions object marks an earlier install, so renaming that object at run time
  // would let a second call build duplicates.
  for (Engine::GameObject* root : wholeRun.RootObjects())
    if (root->Name() == kDebugConsoleActionsObject) return;
  DebugConsoleVariables::Declare(world.System<Engine::Console::DebugConsole>());
  Engine::GameObject& actions = wholeRun.CreateObject(kDebugConsoleActionsObject);
  actions.AddComponent<DebugConsoleActions>();
  // The actions object switches itself off when created, so it needs this separate, active object
  // to wake it.
  wholeRun.CreateObject(kDebugConsoleActivatorObject).AddComponent<DebugConsoleActivator>().SetTarget(&actions);
  wholeRun.CreateObject(kFPSDisplayObject).AddComponent<FPSDisplay>();
}

}  // namespace TessarinFramework::Game
