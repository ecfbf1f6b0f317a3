#pragma once
// Time of one run: game time (scaled, clamped), real time and the fixed step.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace Engine {

class Time {
 public:
  // Seconds of game time the current frame advanced (inside a fixed step: the fixed step).
  float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  // Seconds of real time the current frame took (after the maximum-step clamp).
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Game time since the run started (inside a fixed step: the fixed clock).
  double TimeSinceStart() const { return inFixedStep_ ? fixedTime_ : time_; }
  // Seconds of real time the current frame was given, before the maximum-step clamp (what a
  // recording must keep to play the frame again).
  float GivenDeltaTime() const { return givenDeltaTime_; }
  // Real time since the run started.
  double RealTimeSinceStart() const { return realTime_; }
  // The run's own clock: the frames' steps (after the maximum-step clamp) since the run
  // started. It is game time at the normal scale, but goes on while the game is paused, so a
  // script or a time limit of a run can see a pause through.
  double RunTimeSinceStart() const { return runTime_; }
  // Number of frames begun since the run started (the first frame is 1).
  int64_t FrameCount() const { return frameCount_; }
  bool InFixedStep() const { return inFixedStep_; }

  // The scale game time runs at: 0 while any reason to pause holds, else the scale set.
  float TimeScale() const { return pauses_.empty() ? timeScale_ : 0.f; }  // = 1
  // The scale game time runs at whenever nothing holds it paused.
  void SetTimeScale(float scale) { timeScale_ = std::max(0.f, scale); }

  // Pausing is counted by reason ("settings panel", "interstitial", "hidden page", ...): game
  // time stands still while at least one reason holds, and the set scale comes back only when
  // the last is released, so one overlay closing never resumes a game another still holds.
  // Holding a reason twice, or releasing one that is not held, changes nothing.
  void HoldPause(std::string_view reason) { pauses_.emplace(reason); }
  void ReleasePause(std::string_view reason) {
    if (auto it = pauses_.find(reason); it != pauses_.end()) pauses_.erase(it);
  }
  bool IsPaused() const { return !pauses_.empty(); }
  bool IsPausedBy(std::string_view reason) const { return pauses_.find(reason) != pauses_.end(); }
  float FixedDeltaTime() const { return fixedDeltaTime_; }  // = 0.02
  void SetFixedDeltaTime(float step) { fixedDeltaTime_ = std::max(0.0001f, step); }
  float MaximumDeltaTime() const { return maximumDeltaTime_; }  // = 1/3
  void SetMaximumDeltaTime(float step) { maximumDeltaTime_ = std::max(0.0001f, step); }

  // Frame bookkeeping, driven by the World.
  void BeginFrame(float realDelta) {
    ++frameCount_;
    givenDeltaTime_ = realDelta;
    unscaledDeltaTime_ = std::clamp(realDelta, 0.f, maximumDeltaTime_);
    realTime_ += std::max(0.f, realDelta);
    runTime_ += unscaledDeltaTime_;
    deltaTime_ = unscaledDeltaTime_ * TimeScale();
    time_ += deltaTime_;
  }
  // True while another fixed step fits into the game time advanced so far.
  bool NextFixedStepDue() const { return fixedTime_ + fixedDeltaTime_ <= time_ + 1e-9; }
  void BeginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
  }
  void EndFixedStep() { inFixedStep_ = false; }

 private:
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  float givenDeltaTime_ = 0.f;
  double time_ = 0.0;
  double fixedTime_ = 0.0;
  double realTime_ = 0.0;
  double runTime_ = 0.0;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  float timeScale_ = 1.f;
  std::set<std::string, std::less<>> pauses_;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.f / 3.f;
};

}  // namespace Engine
