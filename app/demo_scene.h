#pragma once
// A trivial scene for checking that a build runs: a spinning box.
namespace Engine {
class Scene;
}

namespace Racer {
inline constexpr const char* kDemoSceneName = "DemoScene";
void BuildDemoScene(Engine::Scene& scene);
}  // namespace Racer
