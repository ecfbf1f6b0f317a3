#pragma once
// A small scene that shows what the renderer draws: ground, a closed ribbon track with
// lines, trees, three toy cars driving round, speed arrows, fog, a chase camera tagged
// "MainCamera", an overlay camera with a spinning marker, and a little screen-space UI.
namespace Engine {

class Scene;

// Fills a scene (meant to be registered as "RenderDemo").
void BuildRenderDemoScene(Scene& scene);

}  // namespace Engine
