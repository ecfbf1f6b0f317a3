#pragma once
// Authored animation data: keyframe tracks on the local position, rotation or scale of an
// object or of a descendant found by name, and named events at times. Shared by the
// Animator (looping clips) and the TimelinePlayer (one-shot sequences).
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Transform;

enum class AnimatedProperty {
  LocalPosition,
  LocalEulerAngles,  // degrees, interpolated per angle (so 0 -> 360 is one full turn)
  LocalScale,
};

struct Keyframe {
  float time = 0.f;
  glm::vec3 value{0.f};
};

struct AnimationTrack {
  std::string path;  // "" = the animated object itself; "Body/Wheel" = descendants by name
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<Keyframe> keys;  // in time order

  // The value at a time: linear between keys, held before the first and after the last.
  glm::vec3 Sample(float time) const;
  // Time of the last key (0 without keys).
  float EndTime() const { return keys.empty() ? 0.f : keys.back().time; }
};

struct AnimationEvent {
  float time = 0.f;
  std::string name;  // heard by the player's event listeners
};

struct AnimationClip {
  std::string name;
  bool loop = true;
  float length = 0.f;  // 0 = the last key or event
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  // The clip's length in seconds.
  float Length() const;
};

// The transform at a slash-separated path of child names below root ("" = root), or nullptr.
Transform* FindByPath(Transform& root, std::string_view path);
// Writes one track's value at a time onto the transform it names below root (missing: nothing).
void ApplyTrack(Transform& root, const AnimationTrack& track, float time);

}  // namespace Engine
