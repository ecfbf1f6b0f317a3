// render_demo: the render demo scene in a window, for looking at what the renderer draws
// without starting the game; bench_render measures the same scene.
//
//   render_demo [--seconds S] [--dt S] [--screenshot PATH@SECONDS]...
//
// --seconds ends the run at that game time, --dt steps every frame by that much game time,
// --screenshot writes a PNG of the frame at that game time (repeatable). Exit codes: 0 done,
// 1 no window or renderer (or a screenshot not written), 2 bad command line.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "bench/render_demo/render_demo_scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/window/run_windowed.h"

namespace {

// A finite, non-negative number and nothing after it.
std::optional<double> ParseSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(value >= 0.0) || value > 1e9) return std::nullopt;
  return value;
}

int Usage(std::string_view option, std::string_view value, std::string_view expected) {
  std::fprintf(stderr, "render_demo: %.*s \"%.*s\": expected %.*s\n", int(option.size()), option.data(),
               int(value.size()), value.data(), int(expected.size()), expected.data());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Engine::WindowedRunOptions options;
  options.window.width = 1280;
  options.window.height = 720;
  options.window.title = "Render demo";
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option != "--seconds" && option != "--dt" && option != "--screenshot") {
      return Usage("option", option, "--seconds S, --dt S or --screenshot PATH@SECONDS");
    }
    if (i + 1 >= argc) return Usage(option, "", "a value after it");
    const std::string value = argv[++i];
    if (option == "--screenshot") {
      const size_t at = value.rfind('@');
      const std::optional<double> seconds = at == std::string::npos ? std::nullopt : ParseSeconds(value.substr(at + 1));
      if (at == 0 || !seconds) return Usage(option, value, "PATH@SECONDS");
      options.screenshots.push_back({value.substr(0, at), *seconds});
      continue;
    }
    const std::optional<double> seconds = ParseSeconds(value);
    if (!seconds || (option == "--dt" && *seconds <= 0.0)) return Usage(option, value, "a number of seconds");
    if (option == "--seconds") options.maxGameSeconds = *seconds;
    if (option == "--dt") options.fixedFrameSeconds = float(*seconds);
  }

  Engine::World world;
  world.Scenes().SetBuildList({Bench::kRenderDemoSceneName});
  world.Scenes().RegisterBuilder(Bench::kRenderDemoSceneName, Bench::BuildRenderDemoScene);
  world.Scenes().LoadNow(Bench::kRenderDemoSceneName);
  return Engine::RunWindowed(world, options);
}
