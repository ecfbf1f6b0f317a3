#pragma once
// The level builder: turns a level file into the objects of a level scene, carrying the
// components a designer would attach.
//
// Objects made (names as found by the game and the tools):
//   "LevelContext"        Context + LevelInstaller (RaceService, PlayerControl bound)
//   "Track"               TrackPath of the centre line, MeshRenderer of the road
//   "Ground"              MeshRenderer of the grass; the physics world gets a ground plane
//   "StartLine"           trigger volume tagged "StartLine", with its chequered stripe
//   "<turn name>"         trigger volume tagged "Drift" with a Turn; kerbs in "<turn name>Kerbs"
//   "<zone name>"         parent of "ArrowEnter" / "ArrowExit" (tagged volumes) and "Arrow"
//   "<car name>Path"      TrackPath of the car's lane (shared by the cars of one offset; the
//                         centre line for lane 0)
//   "<car name>"          Rigidbody, BoxCollider, SpeedControl, DriftControl, PhysicsControl and
//                         PlayerControl or AIControl; child "Base" (the model), effect children
//   "<scenery name>"      MeshRenderer only
//   "RaceService"         RaceService on the centre line (after the cars, so the race starts after
//                         they are initialised even with no start delay)
//   then the race's cameras, preview shots and finish effect (see level_race_rig.h)
#include <filesystem>
#include <string>

#include "game/scenes/level_file.h"

namespace Engine {
class Scene;
class SampledPath;
}  // namespace Engine

namespace TessarinFramework::Game::Scenes {

// Vertex spacing of the track and lane paths.
inline constexpr float kTrackPathSpacing = 0.2f;

// The closed centre line of a level, sampled as the cars' paths are.
Engine::SampledPath LevelCentreLine(const LevelFile& level);

// The checks that need the track's geometry: every distance within one lap, the start line
// outside every turn, and each turn's stretch bending less than 80 degrees away from the
// line between its ends (its trigger volume is one box along that line). Throws a
// ContentError naming the file, the object and the value.
void CheckLevelTrack(const LevelFile& level);

// Reads a level file and makes every check that needs only the file and the track.
LevelFile LoadLevel(const std::filesystem::path& file);

// Fills a freshly made scene from the level. When the whole-run container already binds the
// car and AI settings, the cars' ids are checked against them first.
void BuildLevelScene(Engine::Scene& scene, const LevelFile& level);

}  // namespace TessarinFramework::Game::Scenes
