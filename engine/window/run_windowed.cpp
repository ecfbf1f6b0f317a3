#include "engine/window/run_windowed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"

namespace Engine {

namespace {

// Real frame times in whole tenths of a millisecond: finer than any frame-rate effect a player
// could see, and few enough distinct values that a replay of real frames stays small. At least
// one tenth and at most one second, the frame times a headless run may be given: a frame
// longer than that (the window dragged, the machine asleep) steps one second.
float QuantizedFrameTime(double seconds) {
  constexpr double kTicksPerSecond = 10000.0;
  return static_cast<float>(std::clamp(std::round(seconds * kTicksPerSecond), 1.0, kTicksPerSecond) / kTicksPerSecond);
}

}  // namespace

WindowedLoop::WindowedLoop(World& world, Window& window, GlRenderer& renderer, WindowedRunOptions options)
    : world_(world),
      window_(window),
      renderer_(renderer),
      options_(std::move(options)),
      done_(options_.screenshots.size(), false) {}

bool WindowedLoop::Tick() {
  window_.PollEvents();
  if (window_.ShouldClose() || world_.QuitRequested()) return false;
  // In the browser the renderer makes its programs and textures in the first frame, a task
  // of its own after the one that opened the window, so the page never waits for both at once.
  if (!renderer_.IsReady() && !window_.ContextLost()) {
    if (renderer_.Initialize()) return true;
    failedRenderer_ = true;
    return false;
  }
  // A lost context draws nothing and the game waits for it; once it is back, the renderer
  // makes every GPU resource again (programs, textures, meshes) and the game goes on.
  if (window_.ContextLost()) return true;
  if (window_.TakeContextRestored()) {
    // Deleting the lost context's objects raises GL errors of no consequence; they must not
    // be taken for errors of the new set-up.
    renderer_.Shutdown();
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!renderer_.Initialize())
      world_.GetLog().Error("Window", "the renderer could not start again on the restored context");
  }

  const double now = glfwGetTime();
  // The first frame has no previous one to measure from, and the first after the window was
  // hidden must not step the time it was away: give them a nominal 60 Hz frame.
  const bool resumed = window_.TakeResumed();
  const float measured = lastTime_ < 0.0 || resumed ? 1.f / 60.f : QuantizedFrameTime(now - lastTime_);
  lastTime_ = now;
  FollowFramePace(measured);
  world_.Step(options_.fixedFrameSeconds.value_or(measured));
  if (resumed && world_.Tracing()) world_.Trace({{"page", "shown"}});

  // The run's clock, which goes on while the game is paused (a screenshot of a paused game).
  const double gameTime = world_.GetTime().RunTimeSinceStart();
  const double shotsBegin = glfwGetTime();
  for (size_t i = 0; i < options_.screenshots.size(); ++i) {
    if (done_[i] || gameTime + 1e-9 < options_.screenshots[i].gameSeconds) continue;
    done_[i] = true;
    if (renderer_.SaveScreenshot(options_.screenshots[i].path))
      ++taken_;
    else
      failedShot_ = true;
  }
  // Writing a picture stalls the frame; the game does not jump ahead for it, so a run with
  // many screenshots plays as it would without them.
  if (options_.frameOut) {
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = renderer_.ReadPixels(width, height);
    if (!options_.frameOut(pixels, width, height)) failedFrame_ = true;
  }
  lastTime_ += glfwGetTime() - shotsBegin;
  if (options_.afterFrame) options_.afterFrame(world_);
  window_.SwapBuffers();

  if (world_.QuitRequested() || failedFrame_) return false;
  if (options_.finished && options_.finished(world_)) return false;
  if (options_.maxGameSeconds && gameTime + 1e-9 >= *options_.maxGameSeconds) return false;
  return true;
}

void WindowedLoop::FollowFramePace(float frameSeconds) {
  // A run given fixed frame times draws the same pictures on any machine: its scene keeps
  // the screen's density (up to the cap) whatever the frames cost.
  sceneScale_.AddFrame(options_.fixedFrameSeconds ? 0.f : frameSeconds, window_.PixelRatio());
  const float scale = sceneScale_.SceneScale();
  if (scale == renderer_.SceneScale()) return;
  renderer_.SetSceneScale(scale);
  char line[96];
  std::snprintf(line, sizeof line, "the scene is drawn at %.2f pixels per point (%.0f%% of the screen's side)",
                double(sceneScale_.PixelRatio()), double(scale) * 100.0);
  world_.GetLog().Info("Render", line);
}

int WindowedLoop::ExitCode() const {
  if (failedRenderer_) return 1;
  if (world_.QuitRequested()) return world_.ExitCode();
  if (failedFrame_) return options_.frameFailedCode;
  return failedShot_ ? options_.screenshotFailedCode : 0;
}

namespace {

// Everything one windowed run owns; in the browser it lives as long as the page.
struct WindowedRun {
  Window window;
  std::unique_ptr<WindowedLoop> loop;
};

}  // namespace

int RunWindowed(World& world, const WindowedRunOptions& options) {
  auto run = std::make_unique<WindowedRun>();
  if (!run->window.Open(options.window)) {
    world.GetLog().Error("Window", "the window cannot be opened; run with --headless where there is no display");
    return 1;
  }
  run->window.Attach(&world);
  run->window.SetKeyListener(options.keyPressed);
  GlRenderer& renderer = world.System<GlRenderer>();
#ifndef __EMSCRIPTEN__
  if (!renderer.Initialize()) {
    run->window.Close();
    return 1;
  }
#endif
  run->loop = std::make_unique<WindowedLoop>(world, run->window, renderer, options);

#ifdef __EMSCRIPTEN__
  // The page owns the loop from here on; the run and the world live until it is closed.
  // This returns at once rather than simulating an endless loop: that simulation unwinds the
  // stack with a JavaScript exception, and with WebAssembly's own exceptions the callers'
  // cleanups would run on the way out and destroy the world the loop goes on to use.
  static WindowedRun* current = nullptr;
  current = run.release();
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* r = static_cast<WindowedRun*>(arg);
        if (r->loop->Tick()) return;
        emscripten_cancel_main_loop();
        // The page says a start failed (index.html's Module.startFailed) as it does for any
        // other exit code than 0.
        if (const int code = r->loop->ExitCode())
          EM_ASM(
              {
                if (Module.startFailed) Module.startFailed($0);
              },
              code);
      },
      current, 0, 0);
  return 0;
#else
  while (run->loop->Tick()) {
  }
  const int code = run->loop->ExitCode();
  // GL objects go while their context is still current; the World is destroyed by the caller.
  renderer.Shutdown();
  run->window.Attach(nullptr);
  run->window.Close();
  return code;
#endif
}

}  // namespace Engine
