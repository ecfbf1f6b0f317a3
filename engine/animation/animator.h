#pragma once
// Animator: plays authored clips on its object and the descendants the tracks name, every
// frame while the component is enabled (a disabled animator holds its pose and its time).
// The first clip added plays from the start unless Play() picks another.
//
// Events: a clip's named events are sent to onEvent as playback passes their time (an
// event at 0 is sent on the first frame; a looping clip sends its events every lap).
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/ui/callback_list.h"

namespace Engine {

class Animator : public Component {
 public:
  float speed = 1.f;                         // playback rate; 0 holds the pose
  CallbackList<const std::string&> onEvent;  // names of the events passed

  // Adds a clip (the first one added becomes the current clip).
  void AddClip(AnimationClip clip);
  const std::vector<AnimationClip>& Clips() const { return clips_; }
  // Restarts playback with the named clip; false (and nothing changes) when there is none.
  bool Play(std::string_view clipName);
  // The clip being played, or nullptr.
  const AnimationClip* CurrentClip() const;
  // Seconds into the current clip.
  float Time() const { return time_; }
  // A clip that does not loop has reached its end.
  bool IsFinished() const;
  // Applies the current clip's pose at the current time (at once, without advancing).
  void Sample();

 protected:
  void OnFrame() override;

 private:
  void CollectEvents(float from, float to, std::vector<std::string>& out) const;

  std::vector<AnimationClip> clips_;
  int current_ = -1;
  float time_ = 0.f;
  float eventsSentUpTo_ = -1.f;  // events at or before this time have been sent this lap
};

}  // namespace Engine
