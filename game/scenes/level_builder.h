#pragma once
// The level builder: turns a level file into the objects of a level scene, carrying the
// components a designer would attach. The level has passed the level check (level_check.h)
// before; the shapes come from level_geometry.h, the meshes from level_meshes.h and the
// particle effects from level_particle_presets.h.
//
// Objects made, stage by stage (names as found by the game and the tools):
//   track     "LevelContext"   Context + LevelInstaller (RaceService, PlayerControl bound)
//             "Track"          TrackPath of the centre line, MeshRenderer of the road
//             "Ground"         MeshRenderer of the grass; the physics world gets a ground plane
//             "StartLine"      trigger volume tagged "StartLine", with its chequered stripe
//   turns     "<turn name>"    trigger volume tagged "Drift" with a Turn; kerbs in "<turn name>Kerbs"
//   arrows    "<zone name>"    parent of "ArrowEnter" / "ArrowExit" (tagged volumes) and "Arrow"
//   cars      "<car name>Path" TrackPath of the car's lane (shared by the cars of one offset; the
//                              centre line for lane 0)
//             "<car name>"     Rigidbody, BoxCollider, SpeedControl, DriftControl, PhysicsControl,
//                              PlayerControl or AIControl, WheelSpin; child "Base" (the model: the
//                              car model's parts "Body", "WheelFL" ... below it), effect children
//   scenery   "<scenery name>" MeshRenderer of a built-in kind, or the parts of its prop model below it
//                              (each a MeshRenderer); nothing else
//   race      "RaceService"    RaceService on the centre line (after the cars, so the race starts
//                              after they are initialised even with no start delay)
//   cameras   the race's cameras, preview shots and finish effect (see level_race_rig.h)
#include "game/content/level_file.h"

namespace Engine {
class Scene;
}  // namespace Engine

namespace TessarinFramework::Game::Scenes {

class ModelLibrary;

// Fills a freshly made scene from a checked level, its cars made of the models they name. When
// the whole-run container already binds the car and AI settings, the cars' ids are checked
// against them first.
void BuildLevelScene(Engine::Scene& scene, const LevelFile& level, const ModelLibrary& models);

}  // namespace TessarinFramework::Game::Scenes
