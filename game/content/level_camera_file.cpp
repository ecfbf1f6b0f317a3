#include "game/content/level_camera_file.h"

namespace TessarinFramework::Game::Scenes {

std::vector<LevelVirtualCamera> DefaultLevelVirtualCameras() {
  auto camera = [](const char* name, LevelFollowSpace space, std::vector<float> offset, std::vector<float> lookAt) {
    LevelVirtualCamera c;
    c.name = name;
    c.followSpace = space;
    c.offset = std::move(offset);
    c.lookAt = std::move(lookAt);
    return c;
  };
  return {
      // The race camera: behind and above the car, looking a little ahead of it.
      camera("Follow VCam", LevelFollowSpace::TargetYaw, {0.f, 4.5f, -10.f}, {0.f, 1.f, 6.f}),
      // High and behind, in world axes: the track around the car as on a strategy map.
      camera("RTS VCam", LevelFollowSpace::World, {0.f, 38.f, -30.f}, {0.f, 0.f, 0.f}),
      // Straight down from above.
      camera("Up VCam", LevelFollowSpace::World, {0.f, 70.f, 0.f}, {0.f, 0.f, 0.f}),
      // Isometric, in world axes.
      camera("RnR VCam", LevelFollowSpace::World, {-22.f, 24.f, -22.f}, {0.f, 0.f, 0.f}),
      // Isometric, turning with the car's heading.
      camera("RnR v2 VCam", LevelFollowSpace::TargetYaw, {-14.f, 16.f, -14.f}, {0.f, 0.f, 4.f}),
  };
}

}  // namespace TessarinFramework::Game::Scenes
