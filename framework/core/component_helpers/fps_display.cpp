/*
 * Keeps a running average of the frame time and draws it as text. OnFrame updates the average and
 * OnImmediateGui reads it; the two static helpers depend on their arguments alone.
 */
#include "framework/core/component_helpers/fps_display.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/immediate_gui.h"

namespace TessarinFramework::Game {

// Multiplying before dividing keeps precision: 1080 gives 2160 / 100 = 21, where dividing first
// would give 20.
int FPSDisplay::FontSize(int screenHeight) { return screenHeight * 2 / 100; }

std::string FPSDisplay::FormatReadout(float deltaTime) {
  // Without a measured frame the rate would be infinite; show zeros instead.
  if (!(deltaTime > 0.f) || !std::isfinite(deltaTime)) return "0 fps 0.0 ms";
  const double milliseconds = static_cast<double>(deltaTime) * 1000.0;
  const double framesPerSecond = 1.0 / static_cast<double>(deltaTime);
  // Halves round away from zero, as the read-out always did, not to even.
  const long long fps = std::llround(framesPerSecond);
  // Rounded to tenths here so that printing has no half left to decide: 16.25 ms becomes 162.5,
  // then 163, then 16.3.
  const double ms = std::round(milliseconds * 10.0) / 10.0;
  char text[64];
  std::snprintf(text, sizeof text, "%lld fps %.1f ms", fps, ms);
  return text;
}

void FPSDisplay::OnCreated() { GetGameObject().SetActive(false); }

void FPSDisplay::OnFrame() {
  const float frameTime = GetWorld().GetTime().UnscaledDeltaTime();
  // The average starts at 0, so steady 16 ms frames give 1.6 ms, then 3.04 ms, and the rate shown
  // starts high and settles.
  deltaTime += (frameTime - deltaTime) * kSmoothing;
}

void FPSDisplay::OnImmediateGui() {
  const glm::vec2 screen = GetWorld().GetInput().ScreenSize();
  const int fontSize = FontSize(static_cast<int>(screen.y));
  const Engine::Ui::Rect rect{{kMargin, kMargin}, {screen.x, static_cast<float>(fontSize)}};
  GetWorld().System<Engine::Ui::ImmediateGuiSystem>().Label(
      rect, FormatReadout(deltaTime), fontSize, glm::vec4(0.f, 0.f, 0.5f, 1.f), Engine::Ui::TextAnchor::UpperLeft);
}

}  // namespace TessarinFramework::Game
