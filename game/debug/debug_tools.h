#pragma once
// The developers' tools of a run: the debug console's variables and actions, and the
// frame-rate read-out they show, all in the whole-run scene so they outlive every scene
// change (the demo scenes replace all the others).
//
//   InstallDebugTools(world);   // after InstallGame, before the first frame
//
// Development builds only (World::IsDevelopmentBuild, which `--dev` sets in any build);
// in a release build it makes nothing. The actions are registered in the first frames.
namespace Engine {
class World;
}

namespace TessarinFramework::Game {

// Names of the whole-run objects InstallDebugTools makes.
inline constexpr const char* kDebugConsoleActionsObject = "DebugConsoleActions";
inline constexpr const char* kDebugConsoleActivatorObject = "DebugConsoleActivator";
inline constexpr const char* kFPSDisplayObject = "FPSCounter";

// Declares the console variables and makes the actions, their activator and the FPS
// read-out (hidden until "Show/Hide FPS counter"). Once per run; a second call does nothing.
void InstallDebugTools(Engine::World& world);

}  // namespace TessarinFramework::Game
