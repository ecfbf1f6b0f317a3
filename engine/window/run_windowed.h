#pragma once
// The windowed frame loop: real time per frame, one World::Step, screenshots, swap.
//
// The loop is a per-frame function (WindowedLoop::Tick) so that the browser build can hand
// it to emscripten_set_main_loop; RunWindowed drives it natively with a plain loop.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/render_scale.h"
#include "engine/window/window.h"

namespace Engine {

class GlRenderer;
class World;

// A PNG of the frame written once game time has reached a mark. The time spent writing it is
// left out of the next frame's time, so screenshots do not make the game jump ahead.
struct ScreenshotMark {
  std::string path;
  double gameSeconds = 0.0;
};

struct WindowedRunOptions {
  WindowOptions window;
  // Each is written from the first frame whose game time has reached its mark.
  std::vector<ScreenshotMark> screenshots;
  // The run's exit code when a screenshot could not be written. = 1
  int screenshotFailedCode = 1;
  // The run ends after the frame whose game time reaches this (screenshots of that frame
  // included). = no limit
  std::optional<double> maxGameSeconds;
  // Game time per frame instead of the real time since the last one: the run then plays the
  // same frame for frame on any machine, however long each takes to draw. = real time,
  // rounded to a tenth of a millisecond (a replay then stores a frame's time in a byte or two)
  std::optional<float> fixedFrameSeconds;
  // Asked after every frame (after afterFrame): true ends the run there.
  std::function<bool(World&)> finished;
  // Called after every frame, before the swap (tools, tests).
  std::function<void(World&)> afterFrame;
  // Given every frame drawn, as RGBA8 with the top row first, after the screenshots and
  // before the swap (a video's encoder); false ends the run with frameFailedCode.
  std::function<bool(const std::vector<uint8_t>& rgba, int width, int height)> frameOut;
  int frameFailedCode = 1;
  // Called on every key press, before the window's own handling of it.
  Window::KeyListener keyPressed;
};

class WindowedLoop {
 public:
  // The window must be open and attached to the world. A renderer not initialised yet is
  // initialised by the first Tick, which draws nothing else (a failure ends the run with 1).
  WindowedLoop(World& world, Window& window, GlRenderer& renderer, WindowedRunOptions options);

  // Runs one frame; false when the run is over (window closed, quit requested, time up).
  bool Tick();
  // The run's exit code: the World's, once it ended.
  int ExitCode() const;
  // Marks written so far.
  int ScreenshotsTaken() const { return taken_; }

 private:
  // Lowers or raises the scene's density by whether frames keep their deadline.
  void FollowFramePace(float frameSeconds);

  World& world_;
  Window& window_;
  GlRenderer& renderer_;
  WindowedRunOptions options_;
  std::vector<bool> done_;
  RenderScale sceneScale_;  // the 3D scene's density, from the frames' pace
  double lastTime_ = -1.0;
  int taken_ = 0;
  bool failedShot_ = false;
  bool failedRenderer_ = false;  // the renderer could not be made: the run ends with 1
  bool failedFrame_ = false;
};

// Opens a window on the world, runs it until the window is closed, the World requests a
// quit, or maxGameSeconds has passed, and closes the window. Returns the World's exit code,
// 1 when the window or the renderer cannot be set up, screenshotFailedCode when a screenshot
// could not be written, frameFailedCode when frameOut refused a frame.
// In the browser it hands the loop to the page and returns 0 at once; whatever the frames
// use must outlive the call.
int RunWindowed(World& world, const WindowedRunOptions& options);

}  // namespace Engine
