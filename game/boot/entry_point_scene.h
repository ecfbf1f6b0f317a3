#pragma once
// The code builder of the first scene of the build list: the scene's Context and EntryPoint
// on an object of its own, so that injecting the scene runs the boot.
namespace Engine {
class Scene;
}

namespace TessarinFramework::Game {

// Fills an empty scene with "SceneContext" (a Context) and "EntryPoint" (an EntryPoint).
void BuildEntryPointScene(Engine::Scene& scene);

}  // namespace TessarinFramework::Game
