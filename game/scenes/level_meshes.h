#pragma once
// The meshes of a level's track and scenery, made from its file and its centre line. Flat
// pieces lie at slightly different heights above the ground so that none hides another:
// road, then kerbs, then the start line, then the arrows on top.
#include "engine/render/mesh.h"
#include "game/content/level_file.h"

namespace Engine {
class SampledPath;
}

namespace TessarinFramework::Game::Scenes {

// The road: a closed ribbon of the track's width along the centre line, in the track's colour.
Engine::MeshPtr MakeRoadMesh(const Engine::SampledPath& centre, const LevelTrack& track);
// Coloured and white strips along both edges of the road between two distances.
Engine::MeshPtr MakeKerbMesh(const Engine::SampledPath& centre, float from, float to, float roadWidth, float kerbWidth,
                             const glm::vec4& stripe = {0.85f, 0.1f, 0.1f, 1.f});
// A chequered stripe across the road, in the start line's own frame (x across, z along).
Engine::MeshPtr MakeStartLineMesh(float roadWidth);
// Three chevrons one behind the other, pointing along +Z.
Engine::MeshPtr MakeArrowMesh(float width);
// The mesh of one piece of scenery of a built-in kind.
Engine::MeshPtr MakeSceneryMesh(LevelSceneryKind kind, const LevelScenery& piece);

}  // namespace TessarinFramework::Game::Scenes
