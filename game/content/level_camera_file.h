#pragma once
// The race's cameras and finish effect as authored in a level file: the keys "cameras",
// "visibleFogTime" and "finishFX" of content/levels/<SceneName>.json (described in
// content/levels/README.md). The preview shots and the fog are keys of the level file itself
// ("previewShots", "fog", "fogEndDistance", "fogColor").
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TessarinFramework::Game::Scenes {

// The axes a race camera's offset is measured in (as the virtual cameras name them).
enum class LevelFollowSpace : int32_t { World = 0, TargetLocal = 1, TargetYaw = 2 };
inline constexpr std::string_view kLevelFollowSpaceNames[] = {"World", "TargetLocal", "TargetYaw"};
constexpr std::span<const std::string_view> EnumNames(LevelFollowSpace) { return kLevelFollowSpaceNames; }

// How the main camera passes from one shot to the next.
enum class LevelBlendStyle : int32_t { Cut = 0, EaseInOut = 1, Linear = 2 };
inline constexpr std::string_view kLevelBlendStyleNames[] = {"Cut", "EaseInOut", "Linear"};
constexpr std::span<const std::string_view> EnumNames(LevelBlendStyle) { return kLevelBlendStyleNames; }

// One virtual camera that follows a car and looks at a point of it.
struct LevelVirtualCamera {
  std::string name;                             // the object's name; the debug console switches by it
  std::string follow;                           // = the player's car; name of the car followed
  std::vector<float> offset{0.f, 4.5f, -10.f};  // = (0, 4.5, -10); [x, y, z] from the car, in followSpace
  LevelFollowSpace followSpace = LevelFollowSpace::TargetYaw;  // = TargetYaw: behind the car, level
  std::vector<float> lookAt{0.f, 1.f, 6.f};                    // = (0, 1, 6); [x, y, z] in the car's frame, looked at
  float followDamping = 0.f;                                   // = 0 (rigid); seconds to close two thirds of a gap
  float fieldOfView = 60.f;                                    // = 60 degrees, vertical
  int32_t priority = 10;                                       // = 10; the highest live one drives the view

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("name", self.name);
    v("follow", self.follow);
    v("offset", self.offset);
    v("followSpace", self.followSpace);
    v("lookAt", self.lookAt);
    v("followDamping", self.followDamping);
    v("fieldOfView", self.fieldOfView);
    v("priority", self.priority);
  }
};

// The five cameras every race level has unless its file lists its own: the race camera
// behind the player's car and the four the debug console switches to.
std::vector<LevelVirtualCamera> DefaultLevelVirtualCameras();

// The main camera, the race camera and the virtual cameras of a level.
struct LevelCameras {
  LevelBlendStyle blendStyle = LevelBlendStyle::EaseInOut;  // = EaseInOut
  float blendTime = 1.f;                                    // = 1 s from one shot to the next
  float nearClip = 0.3f;                                    // = 0.3
  float farClip = 1000.f;                                   // = 1000
  std::string raceCamera = "Follow VCam";                   // = "Follow VCam"; the RaceService's race camera ("": none)
  std::vector<LevelVirtualCamera> virtualCameras = DefaultLevelVirtualCameras();

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("blendStyle", self.blendStyle);
    v("blendTime", self.blendTime);
    v("nearClip", self.nearClip);
    v("farClip", self.farClip);
    v("raceCamera", self.raceCamera);
    v("virtualCameras", self.virtualCameras);
  }
};

// The finish effect: confetti bursting up from both edges of the road a little past the
// start line (where the finished car rolls out, in view of the race camera) when the player
// finishes.
struct LevelFinishEffect {
  std::vector<glm::vec4> colors{{1.f, 0.8f, 0.1f, 1.f},
                                {1.f, 1.f, 1.f, 1.f},
                                {0.9f, 0.15f, 0.2f, 1.f},
                                {0.2f, 0.5f, 1.f, 1.f}};  // = gold, white, red, blue
  int32_t burst = 40;                                     // = 40 pieces of each colour at each edge
  float height = 0.5f;                                    // = 0.5 above the road
  float distance = 20.f;                                  // = 20; along the track past the start line, 0 or more

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("colors", self.colors);
    v("burst", self.burst);
    v("height", self.height);
    v("distance", self.distance);
  }
};

}  // namespace TessarinFramework::Game::Scenes
