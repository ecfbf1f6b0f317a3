#pragma once
// How many device pixels the 3D scene is drawn with, per CSS pixel (or per window point):
// at most two however dense the screen, fewer while frames miss their deadline and more
// again once they keep it. The UI is drawn at the screen's full density all the while.
//
//   RenderScale scale;
//   each frame: scale.AddFrame(secondsSinceLastFrame, devicePixelRatio);
//               renderer.SetSceneScale(scale.SceneScale());
//
// A frame misses its deadline when it took longer than a 60 Hz refresh with some slack. Over
// each window of frames, too many misses lower the pixel ratio one step (down to 1); a run of
// windows without misses raises it a step (up to the cap). A raise that is soon followed by a
// lowering makes the next raise wait twice as long, so the ratio settles instead of swinging
// between two steps every few seconds.
namespace Engine {

class RenderScale {
 public:
  static constexpr float kMaxPixelRatio = 2.f;
  static constexpr float kMinPixelRatio = 1.f;
  static constexpr float kStep = 0.25f;
  // A 60 Hz frame with slack for the jitter of the browser's frame clock.
  static constexpr float kDeadlineSeconds = 1.25f / 60.f;
  static constexpr int kWindowFrames = 30;
  // Misses in a window that lower the ratio.
  static constexpr int kMissesToLower = 6;
  // Clean windows (at most one miss) before a raise, at first; doubled after each raise that
  // did not hold, up to kMaxCleanWindowsToRaise.
  static constexpr int kCleanWindowsToRaise = 4;
  static constexpr int kMaxCleanWindowsToRaise = 64;
  // Windows after a raise within which a lowering counts as the raise not holding.
  static constexpr int kWindowsRaiseMustHold = 4;

  // Counts one frame that took this long from the one before, on a screen of this device
  // pixel ratio (device pixels per CSS pixel; a screen less dense than one is drawn as it is).
  void AddFrame(float seconds, float devicePixelRatio);

  // The pixel ratio the scene is drawn at now.
  float PixelRatio() const { return ratio_; }
  // The same as a fraction of the frame buffer's side (1: every pixel).
  float SceneScale() const { return devicePixelRatio_ > 0.f ? ratio_ / devicePixelRatio_ : 1.f; }

 private:
  void EndWindow();
  // The screen's own ratio, capped at kMaxPixelRatio; and the least ratio drawn.
  float Ceiling() const;
  float Floor() const;

  float devicePixelRatio_ = 0.f;  // 0 until the first frame tells it
  float ratio_ = kMaxPixelRatio;  // kept within [Floor(), Ceiling()] of the screen last told
  int framesInWindow_ = 0;
  int missesInWindow_ = 0;
  int cleanWindows_ = 0;
  int cleanWindowsToRaise_ = kCleanWindowsToRaise;
  int windowsSinceRaise_ = -1;  // -1: no raise is on trial
};

}  // namespace Engine
