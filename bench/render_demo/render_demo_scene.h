#pragma once
// A small scene that shows what the renderer draws: ground, a closed ribbon track with
// lines, trees, three toy cars driving round, speed arrows, fog, a chase camera tagged
// "MainCamera", an overlay camera with a spinning marker, and a little screen-space UI.
// The render benchmark measures its frames; the render_demo program shows it in a window.
namespace Engine {
class Scene;
}

namespace Bench {

inline constexpr const char* kRenderDemoSceneName = "RenderDemo";

// Fills a scene (registered as kRenderDemoSceneName).
void BuildRenderDemoScene(Engine::Scene& scene);

}  // namespace Bench
