#pragma once
// FPSDisplay: a frame-rate read-out in the top-left corner, as an immediate-mode label.
//
// It hides its own object when created; the debug console's "Show/Hide FPS counter"
// activates it. While active it smooths the real frame time (unaffected by the time
// scale) with an exponential moving average, weight 0.1 for the newest frame, and draws
// "<fps> fps <ms> ms" in dark blue, 2 % of the screen height high, at (30, 30).
#include <string>

#include "engine/core/component.h"

namespace TessarinFramework::Game {

class FPSDisplay : public Engine::Component {
 public:
  // Weight of the newest frame in the moving average.
  static constexpr float kSmoothing = 0.1f;
  // Left and top margin of the label, in pixels.
  static constexpr float kMargin = 30.f;

  // The smoothed frame time in seconds (0 until the first frame).
  float DeltaTime() const { return deltaTime; }

  // Font size in pixels for a screen of that height: 2 % of it, truncated.
  static int FontSize(int screenHeight);
  // The read-out for a smoothed frame time: frame rate to the nearest whole number, then
  // the frame time in milliseconds with one decimal, e.g. "60 fps 16.7 ms". A frame time
  // of 0 or less (nothing measured yet) reads "0 fps 0.0 ms".
  static std::string FormatReadout(float deltaTime);

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnImmediateGui() override;

 private:
  float deltaTime = 0.f;
};

}  // namespace TessarinFramework::Game
