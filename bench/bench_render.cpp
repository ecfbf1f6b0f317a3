// Cost of a rendered frame of the render demo scene at 1280 x 720 (Mesa's software
// renderer under Xvfb in CI) against clearing an empty frame, in the same run. Each
// iteration is one World::Step with the GL renderer plus glFinish, so the time includes
// the rasterising; draw calls and triangles per frame are reported as counters.
// Needs a display (DISPLAY, or Xvfb): without one the benchmarks report an error.
#ifdef RACER_HAS_WINDOW

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/render_demo/render_demo_scene.h"
#include "bench/summary_reporter.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/window/window.h"

namespace {

using namespace Engine;

constexpr float kFrame = 1.f / 60.f;

// One window for every benchmark of the run; worlds come and go, the context stays.
Window* SharedWindow() {
  static std::unique_ptr<Window> window;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto w = std::make_unique<Window>();
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.resizable = false;
    o.vsync = false;
    o.title = "bench_render";
    if (w->Open(o)) window = std::move(w);
  }
  return window.get();
}

struct RenderedWorld {
  World world;
  GlRenderer* renderer = nullptr;

  explicit RenderedWorld(bool demo, Window& window) {
    window.Attach(&world);
    if (demo) {
      world.Scenes().SetBuildList({Bench::kRenderDemoSceneName});
      world.Scenes().RegisterBuilder(Bench::kRenderDemoSceneName, Bench::BuildRenderDemoScene);
      world.Scenes().LoadNow(Bench::kRenderDemoSceneName);
    }
    renderer = &world.System<GlRenderer>();
    if (!renderer->Initialize()) renderer = nullptr;
  }
  ~RenderedWorld() {
    if (renderer) renderer->Shutdown();
  }
};

void RunFrames(benchmark::State& state, bool demo) {
  Window* window = SharedWindow();
  if (!window) {
    state.SkipWithError("no window (set DISPLAY or run under Xvfb)");
    return;
  }
  RenderedWorld run(demo, *window);
  if (!run.renderer) {
    state.SkipWithError("the renderer could not be set up");
    return;
  }
  // Warm up: first uploads and the glyphs of the demo's texts.
  for (int i = 0; i < 10; ++i) run.world.Step(kFrame);
  glFinish();
  int64_t frames = 0, draws = 0, triangles = 0;
  for (auto _ : state) {
    run.world.Step(kFrame);
    glFinish();
    ++frames;
    draws += run.renderer->FrameStats().drawCalls;
    triangles += run.renderer->FrameStats().triangles;
  }
  state.counters["draw_calls"] = frames ? double(draws) / double(frames) : 0.0;
  state.counters["triangles"] = frames ? double(triangles) / double(frames) : 0.0;
  window->Attach(nullptr);
}

void BM_RenderDemoFrame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_RenderDemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClearEmptyFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_ClearEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter& r) {
    if (!r.Has("BM_RenderDemoFrame/real_time") || !r.Has("BM_ClearEmptyFrame/real_time")) {
      std::printf("  no rendered frames (no display?)\n");
      return;
    }
    const double demo = r.Ns("BM_RenderDemoFrame/real_time"), empty = r.Ns("BM_ClearEmptyFrame/real_time");
    std::printf("  demo frame %.2f ms, empty frame %.2f ms: the scene costs %.2f ms (%.1fx an empty frame)\n",
                demo / 1e6, empty / 1e6, (demo - empty) / 1e6, empty > 0 ? demo / empty : 0.0);
  });
}

#else

#include <cstdio>

// Without the window library there is nothing to draw with.
int main() {
  std::printf("bench_render: built without the window library (GLFW + OpenGL); nothing to measure\n");
  return 0;
}

#endif
