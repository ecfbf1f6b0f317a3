/*
 * Advances the current clip's time each frame, poses the transforms its tracks name and reports
 * the events passed. Events are picked from the interval after eventsSentUpTo_ up to the new time;
 * leaving out the lower bound keeps an event on a frame boundary from being sent twice, and -1
 * lets one at 0 through.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Engine {

void Animator::AddClip(AnimationClip clip) {
  clips_.push_back(std::move(clip));
  if (current_ < 0) current_ = 0;
}

bool Animator::Play(std::string_view clipName) {
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name != clipName) continue;
    current_ = static_cast<int>(i);
    time_ = 0.f;
    eventsSentUpTo_ = -1.f;
    return true;
  }
  return false;
}

const AnimationClip* Animator::CurrentClip() const {
  return current_ >= 0 && current_ < static_cast<int>(clips_.size()) ? &clips_[current_] : nullptr;
}

bool Animator::IsFinished() const {
  const AnimationClip* clip = CurrentClip();
  return clip && !clip->loop && time_ >= clip->Length();
}

void Animator::Sample() {
  const AnimationClip* clip = CurrentClip();
  if (!clip) return;
  for (const auto& track : clip->tracks) ApplyTrack(GetTransform(), track, time_);
}

void Animator::CollectEvents(float from, float to, std::vector<std::string>& out) const {
  for (const auto& event : CurrentClip()->events)
    if (event.time > from && event.time <= to) out.push_back(event.name);
}

void Animator::OnFrame() {
  const AnimationClip* clip = CurrentClip();
  if (!clip) return;
  const float length = clip->Length();
  std::vector<std::string> passed;
  float next = time_ + GetWorld().GetTime().DeltaTime() * speed;
  if (clip->loop && length > 0.f) {
    // One frame may pass the end several times (a long frame, a high speed): each lap counts.
    for (int laps = 0; next >= length && laps < 8; ++laps) {
      // With length 1, time 0.9 and next 2.3, this collects events after 0.9 up to 1, then a whole
      // lap, and leaves 0.3.
      CollectEvents(eventsSentUpTo_, length, passed);
      next -= length;
      eventsSentUpTo_ = -1.f;
    }
    // Beyond eight laps only the remainder is kept; events of the laps folded away here are not
    // sent.
    if (next >= length) next = std::fmod(next, length);
  } else if (next > length) {
    next = length;
  }
  time_ = std::max(next, 0.f);
  Sample();
  CollectEvents(eventsSentUpTo_, time_, passed);
  // Stored before the listeners run, because Play() in a listener resets it to -1 for the new
  // clip.
  eventsSentUpTo_ = time_;
  // Listeners last: one may switch clips or add some, which the walk above must not see.
  for (const auto& name : passed) onEvent.Invoke(name);
}

}  // namespace Engine
