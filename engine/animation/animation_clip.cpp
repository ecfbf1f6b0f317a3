/*
 * Samples keyframe tracks and writes the values onto transforms. ApplyTrack walks the track's path
 * from the root on each call, samples the keys and sets one local property. Nothing is cached
 * between calls.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace Engine {

glm::vec3 AnimationTrack::Sample(float time) const {
  if (keys.empty()) return glm::vec3(0.f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than time. The early returns above rule out both ends, so next and
  // next - 1 are valid. Keys 0 at 0 s and 10 at 2 s, sampled at 0.5 s, give f = 0.25 and the value
  // 2.5.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  const float f = span > 0.f ? (time - prev->time) / span : 1.f;
  return prev->value + (next->value - prev->value) * f;
}

float AnimationClip::Length() const {
  // An explicit length wins even when keys or events lie beyond it.
  if (length > 0.f) return length;
  float end = 0.f;
  for (const auto& track : tracks) end = std::max(end, track.EndTime());
  for (const auto& event : events) end = std::max(end, event.time);
  return end;
}

Transform* FindByPath(Transform& root, std::string_view path) {
  Transform* at = &root;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    // Without a slash, substr(0, npos) takes the whole rest, so the last name needs no special
    // case.
    at = at->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

void ApplyTrack(Transform& root, const AnimationTrack& track, float time) {
  Transform* target = FindByPath(root, track.path);
  if (!target || track.keys.empty()) return;
  const glm::vec3 value = track.Sample(time);
  switch (track.property) {
    case AnimatedProperty::LocalPosition:
      target->SetLocalPosition(value);
      break;
    case AnimatedProperty::LocalEulerAngles:
      target->SetLocalEulerAngles(value);
      break;
    case AnimatedProperty::LocalScale:
      target->SetLocalScale(value);
      break;
  }
}

}  // namespace Engine
