#pragma once
// Time of one run: game time (scaled, clamped), real time and the fixed step.
#include <algorithm>
#include <cstdint>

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
  // Number of frames begun since the run started (the first frame is 1).
  int64_t FrameCount() const { return frameCount_; }
  bool InFixedStep() const { return inFixedStep_; }

  float TimeScale() const { return timeScale_; }  // = 1
  void SetTimeScale(float scale) { timeScale_ = std::max(0.f, scale); }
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
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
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
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  float timeScale_ = 1.f;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.f / 3.f;
};

}  // namespace Engine
