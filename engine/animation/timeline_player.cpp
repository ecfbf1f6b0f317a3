/*
 * Moves a playback time through a timeline and puts the objects below the player into the state
 * for that time. Play, SetTime and each frame's Advance all end in Evaluate, which works from the
 * current time alone, so jumping and playing give the same pose. Markers are separate: they depend
 * on the span of time crossed, remembered in markersPassedUpTo_, and only Advance sends them.
 */
#include "engine/animation/timeline_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace Engine {

float TimelineAsset::Duration() const {
  // A set duration wins even over longer content. Otherwise the latest end counts: a span to 2, a
  // key at 3.5 and a marker at 3 give 3.5, and an empty timeline gives 0.
  if (duration > 0.f) return duration;
  float end = 0.f;
  for (const auto& track : activations)
    for (const auto& span : track.spans) end = std::max(end, span.end);
  for (const auto& track : animations) end = std::max(end, track.EndTime());
  for (const auto& marker : markers) end = std::max(end, marker.time);
  return end;
}

void TimelinePlayer::OnCreated() {
  if (playOnCreated) Play();
}

void TimelinePlayer::Play() {
  if (state_ == State::Playing) return;
  // PassMarkers excludes its lower bound, so -1 lets a marker at 0 through. After SetTime(2) on a
  // stopped player, markers up to 2 stay skipped. Resuming from a pause keeps the old bound.
  if (state_ == State::Stopped) markersPassedUpTo_ = time_ > 0.f ? time_ : -1.f;
  state_ = State::Playing;
  Evaluate();
}

void TimelinePlayer::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void TimelinePlayer::Stop() {
  if (state_ == State::Stopped) return;
  // State and time are reset before the listeners run, so one of them may call Play() to start
  // again from 0.
  state_ = State::Stopped;
  time_ = 0.f;
  stopped.Invoke(*this);
}

void TimelinePlayer::SetTime(float seconds) {
  time_ = std::clamp(seconds, 0.f, Duration());
  // A marker exactly at the new time counts as passed too.
  markersPassedUpTo_ = time_;
  Evaluate();
}

void TimelinePlayer::Evaluate() {
  Transform& root = GetTransform();
  for (const auto& track : timeline.activations) {
    Transform* target = FindByPath(root, track.path);
    if (!target || target == &root) continue;  // the player must not switch itself off
    // A track without spans keeps its object switched off.
    const bool active = std::any_of(track.spans.begin(), track.spans.end(),
                                    [&](const ActiveSpan& s) { return time_ >= s.start && time_ <= s.end; });
    target->GetGameObject().SetActive(active);
  }
  for (const auto& track : timeline.animations) ApplyTrack(root, track, time_);
}

// Collects in list order, not time order. The pointers refer into timeline.markers and hold only
// until that list changes.
void TimelinePlayer::PassMarkers(float from, float to, std::vector<const TimelineMarker*>& out) const {
  for (const auto& marker : timeline.markers)
    if (marker.time > from && marker.time <= to) out.push_back(&marker);
}

void TimelinePlayer::OnFrame() {
  if (state_ != State::Playing) return;
  const Engine::Time& clock = GetWorld().GetTime();
  Advance(useUnscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
}

void TimelinePlayer::Advance(float delta) {
  const float duration = Duration();
  std::vector<const TimelineMarker*> passed;
  float next = time_ + std::max(delta, 0.f);
  bool reachedEnd = false;
  if (next >= duration) {
    PassMarkers(markersPassedUpTo_, duration, passed);
    switch (wrap) {
      case TimelineWrap::None:
        next = duration;
        reachedEnd = true;
        break;
      case TimelineWrap::Hold:
        next = duration;
        break;
      case TimelineWrap::Loop:
        // Carries the overshoot into the new lap: with a duration of 5, a step from 4.75 by 0.5
        // lands on 0.25. Resetting the bound lets the later PassMarkers call pick up markers from
        // 0 to 0.25.
        next = duration > 0.f ? std::fmod(next - duration, duration) : 0.f;
        markersPassedUpTo_ = -1.f;
        break;
    }
  }
  time_ = next;
  // The pose is applied before any callback runs, so callbacks see objects at the new time.
  Evaluate();
  PassMarkers(markersPassedUpTo_, time_, passed);
  markersPassedUpTo_ = std::max(markersPassedUpTo_, time_);
  // Copies: a callback may replace the timeline or stop the player.
  std::vector<TimelineMarker> reached;
  for (const TimelineMarker* marker : passed) reached.push_back(*marker);
  for (const auto& marker : reached) {
    if (marker.callback) marker.callback();
    markerReached.Invoke(marker.name);
  }
  // Stopping waits until the callbacks have run; if one of them paused the player, it stays paused
  // at the end.
  if (reachedEnd && state_ == State::Playing) Stop();
}

}  // namespace Engine
