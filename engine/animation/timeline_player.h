#pragma once
// TimelinePlayer: plays an authored sequence once (or held, or looped) on its object and
// the descendants the tracks name: activation tracks switch children on and off at times
// (parts of a car appearing one after another), transform tracks move them, markers call
// back at times.
//
// States: stopped (time 0) -> Play -> playing -> end reached or Stop -> stopped. Pause
// keeps the time; Play resumes from it. While the component is disabled or its object
// inactive, playback does not advance (it stays playing).
//
// `stopped` is sent whenever playback stops, by reaching the end (wrap None) or by Stop(),
// once per stop; Stop() on a player that is not playing or paused sends nothing. Objects
// are left as the last evaluation put them.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/ui/callback_list.h"

namespace Engine {

// Seconds during which a track's object is active (end included).
struct ActiveSpan {
  float start = 0.f;
  float end = 0.f;
};

// Keeps one descendant active exactly during its spans, while the timeline plays.
struct ActivationTrack {
  std::string path;  // "" = the player's own object is not allowed; a child path as for animation tracks
  std::vector<ActiveSpan> spans;
};

struct TimelineMarker {
  float time = 0.f;
  std::string name;                // sent to markerReached
  std::function<void()> callback;  // optional, run when reached
};

struct TimelineAsset {
  float duration = 0.f;  // 0 = the end of the last span, key or marker
  std::vector<ActivationTrack> activations;
  std::vector<AnimationTrack> animations;
  std::vector<TimelineMarker> markers;

  // The length in seconds.
  float Duration() const;
};

// What happens at the end.
enum class TimelineWrap {
  None,  // stop (and send `stopped`)
  Hold,  // stay on the last moment, still playing
  Loop,  // start again from 0
};

class TimelinePlayer : public Component {
 public:
  TimelineAsset timeline;
  TimelineWrap wrap = TimelineWrap::None;
  bool playOnCreated = true;     // starts playing when the component is created
  bool useUnscaledTime = false;  // false: game time

  CallbackList<TimelinePlayer&> stopped;           // see the header comment
  CallbackList<const std::string&> markerReached;  // names of the markers passed

  // Starts (from the current time; 0 after a stop) or resumes; evaluates at once.
  void Play();
  // Keeps the time, stops advancing; Play resumes.
  void Pause();
  // Stops, resets the time to 0 and sends `stopped` (only if playing or paused).
  void Stop();
  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsPaused() const { return state_ == State::Paused; }
  float Duration() const { return timeline.Duration(); }
  float Time() const { return time_; }
  // Moves to a time (clamped to the duration) and evaluates there; markers are skipped.
  void SetTime(float seconds);
  // Applies the tracks at the current time.
  void Evaluate();

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  enum class State { Stopped, Playing, Paused };
  void Advance(float delta);
  void PassMarkers(float from, float to, std::vector<const TimelineMarker*>& out) const;

  State state_ = State::Stopped;
  float time_ = 0.f;
  float markersPassedUpTo_ = -1.f;
};

}  // namespace Engine
