#pragma once
// The scenery a theme lines a track with: a deterministic scatter from the level's theme and
// its scatter seed (the same file gives the same pieces on every machine).
//
// What the scatter keeps to:
//   - no piece's footprint reaches the road or its kerbs (held against the whole centre line,
//     so a track passing close to itself keeps both stretches clear), plus a margin;
//   - nothing but barriers and tyre stacks stands where a car failing a turn flies: a wedge
//     opening outwards from the outside of every turn that fails cars, along its direction;
//   - barriers run along the outside of those turns, tyre stacks at their ends;
//   - a grandstand and flags by the start line, lamp posts where the theme has them;
//   - rows of the theme's near and far kinds along the whole lap on both sides.
// Pieces never overlap one another. The pieces draw only: nothing here has a collider.
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/path/sampled_path.h"
#include "game/content/level_file.h"

namespace TessarinFramework::Game::Scenes {

struct ScatterPiece {
  std::string_view kind;
  glm::vec3 position{0.f};
  float yaw = 0.f;  // degrees about the up axis
  float scale = 1.f;
  float radius = 1.f;    // of its footprint, scale included
  float distance = 0.f;  // along the track of the road point it was placed from
  int variant = 0;       // which colouring of the kind
  float shade = 1.f;     // brightness of its colours, so neighbours differ
};

// How far from the centre line every piece's footprint stays: half the road, its kerbs and
// a margin.
float ScatterClearance(const LevelTrack& track);

class ModelLibrary;

// The pieces of a level's theme along its centre line; none for a level without a theme.
// Kinds with a prop model in `models` take their footprints from it; a kind neither made in
// level_props nor found there is left out.
std::vector<ScatterPiece> ScatterScenery(const LevelFile& level, const Engine::SampledPath& centre,
                                         const ModelLibrary& models);

// The prop models the themes' scenery is made of (their tables and the track dressing) that
// `models` lacks, as content problems, one line per file:
//   content/models/props/snowy_pine.glb: missing; the scenery of the snow theme is made of it
// Any theme can be raced (the daily race goes through them all), so every theme's models are
// needed whatever the levels name. A file that is there but could not be read is left out:
// reading it told why.
std::vector<std::string> MissingSceneryModels(const ModelLibrary& models, const std::filesystem::path& propsDir);

}  // namespace TessarinFramework::Game::Scenes
