#pragma once
// The shapes a level's track gives its objects, shared by the level check (which refuses a
// level whose volumes would get in each other's way) and the level builder (which makes them).
//
// Sections:
//   1. Sizes of the trigger volumes
//   2. The centre line
//   3. Volumes: line volumes (start line, arrow-zone ends) and turn boxes
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/path/sampled_path.h"
#include "engine/path/track_curve.h"
#include "game/content/level_file.h"

namespace TessarinFramework::Game::Scenes {

// ---- 1. Sizes ---------------------------------------------------------------------------------

// Vertex spacing of the track and lane paths.
inline constexpr float kTrackPathSpacing = 0.2f;
// Trigger volumes reach from just below the road to above a car.
inline constexpr float kVolumeHeight = 4.f;
inline constexpr float kVolumeBottom = -0.5f;
// Line volumes (the start line, the ends of arrow zones) mark a distance along the track
// and are only ever entered. Each begins just before its line and reaches far ahead of it:
// the physics sees a car where its last frame left it, and the longest frame (a third of a
// second) carries a car at 40 units/s over 13 units, which would jump a thin volume, and a
// lap, without a word. This reach with a car's length covers 60 units/s.
inline constexpr float kLineVolumeLeadIn = 0.5f;
inline constexpr float kLineVolumeReach = 18.f;
// A line volume is this much wider than the road.
inline constexpr float kLineVolumeExtraWidth = 4.f;

const glm::vec3 kLevelUp{0.f, 1.f, 0.f};

// ---- 2. The centre line -----------------------------------------------------------------------

// The closed curve through the track's anchors.
Engine::TrackCurve LevelCentreCurve(const LevelFile& level);
// The closed centre line of a level, sampled as the cars' paths are.
Engine::SampledPath LevelCentreLine(const LevelFile& level);
// A rotation whose forward is `forward` (made horizontal) and whose up is the world up.
glm::quat FlatRotation(glm::vec3 forward);

// ---- 3. Volumes -------------------------------------------------------------------------------

// A box in the world: its centre, its rotation and its full size in its own axes.
struct LevelBox {
  glm::vec3 center{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 size{1.f};
};

// The box of a line volume at a distance, in the volume's own frame (its object stands on the
// centre line there, facing along it): x across, z ahead.
glm::vec3 LineVolumeLocalCenter();
glm::vec3 LineVolumeSize(float roadWidth);

// The box of a turn: along the line between the ends of its stretch, wide enough for the
// road everywhere between them.
LevelBox MakeTurnBox(const Engine::SampledPath& centre, const LevelTurn& turn, float roadWidth);

// The stretch of road, by distance along the centre line, that the start line's volume
// covers: every distance from `from` to `to` (which may pass the lap's end) has a point of
// the road (its centre or either edge) inside the volume.
struct DistanceSpan {
  float from = 0.f;
  float to = 0.f;
};
DistanceSpan StartLineReach(const Engine::SampledPath& centre, float distance, float roadWidth);

}  // namespace TessarinFramework::Game::Scenes
