/*
 * Adapts the scene's pixel ratio to measured frame times. AddFrame counts frames and misses until
 * a window is full; EndWindow then clears both counts, judges the window and moves ratio_ by at
 * most one step, within Floor() and Ceiling().
 */
#include "engine/render/render_scale.h"

#include <algorithm>

namespace Engine {

float RenderScale::Ceiling() const { return std::min(kMaxPixelRatio, devicePixelRatio_); }

float RenderScale::Floor() const { return std::min(kMinPixelRatio, devicePixelRatio_); }

void RenderScale::AddFrame(float seconds, float devicePixelRatio) {
  if (devicePixelRatio > 0.f && devicePixelRatio != devicePixelRatio_) {
    // The first screen, or another one (the window moved, the browser zoomed): the ratio
    // reached so far, within what this screen allows.
    devicePixelRatio_ = devicePixelRatio;
    ratio_ = std::clamp(ratio_, Floor(), Ceiling());
  }
  if (seconds > kDeadlineSeconds) ++missesInWindow_;
  if (++framesInWindow_ == kWindowFrames) EndWindow();
}

void RenderScale::EndWindow() {
  const int misses = missesInWindow_;
  framesInWindow_ = missesInWindow_ = 0;
  // Counted before the window is judged, so a raise is on trial for the next four windows and the
  // fifth ends the trial.
  if (windowsSinceRaise_ >= 0 && ++windowsSinceRaise_ > kWindowsRaiseMustHold) windowsSinceRaise_ = -1;

  if (misses >= kMissesToLower) {
    cleanWindows_ = 0;
    if (ratio_ <= Floor()) return;
    ratio_ = std::max(Floor(), ratio_ - kStep);
    if (windowsSinceRaise_ >= 0) cleanWindowsToRaise_ = std::min(kMaxCleanWindowsToRaise, cleanWindowsToRaise_ * 2);
    windowsSinceRaise_ = -1;
    return;
  }
  // Two to five misses are too few to lower the ratio but still break the run of clean windows.
  if (misses > 1) {
    cleanWindows_ = 0;
    return;
  }
  if (++cleanWindows_ < cleanWindowsToRaise_ || ratio_ >= Ceiling()) return;
  cleanWindows_ = 0;
  ratio_ = std::min(Ceiling(), ratio_ + kStep);
  windowsSinceRaise_ = 0;
}

}  // namespace Engine
