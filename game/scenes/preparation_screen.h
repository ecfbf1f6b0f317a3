#pragma once
// The loading screen's objects: a canvas with the progress bar, the message and the percentage.
namespace Engine {
class Scene;
}

namespace TessarinFramework::Game::Scenes {

// Adds the loading screen to a scene (its PreparationView is injected with the scene).
void BuildPreparationScreen(Engine::Scene& scene, int decimalsCount);

}  // namespace TessarinFramework::Game::Scenes
