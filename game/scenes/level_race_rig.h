#pragma once
// The race's part of the level builder: the main camera, the virtual cameras, the preview
// shots and the finish effect of a level file, handed to the scene's RaceService.
//
// Objects made:
//   "Main Camera"           tagged "MainCamera": Camera, CameraDirector, SortToStackCameras; it
//                           starts at the first shot's pose, so no frame shows the origin
//   "<camera name>"         VirtualCamera following a car ("Follow VCam", "RTS VCam", ...);
//                           only the race camera starts active
//   "<camera name> LookAt"  child of the followed car: the point that camera looks at
//   "Preview VCam <n>"      VirtualCamera of preview shot n (fixed pose), inactive
//   "FinishFX"              inactive; bursts of confetti at both edges of the start line,
//                           played when the RaceService activates it
#include "game/content/level_file.h"

namespace Engine {
class Scene;
}
namespace TessarinFramework::Game::Services {
class RaceService;
}

namespace TessarinFramework::Game::Scenes {

// Name prefix of the preview shots' objects ("Preview VCam 1", ...).
inline constexpr const char* kPreviewCameraPrefix = "Preview VCam ";
// Name of the finish effect's object.
inline constexpr const char* kFinishEffectObject = "FinishFX";

// Makes the objects above in a level scene whose cars and RaceService (with its main path)
// exist already, and sets the service's mainVCam, previewTrackVCams, visibleFogTime and
// finishFX.
void BuildLevelRaceRig(Engine::Scene& scene, const LevelFile& level, Services::RaceService& race);

}  // namespace TessarinFramework::Game::Scenes
