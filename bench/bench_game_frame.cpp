// A rendered race frame of the real game at 1280 x 720 under Mesa's software GL, against
// clearing an empty frame in the same run, and the time from process start to the first
// frame drawn with the race level.
//
//   BM_ClearEmptyFrame   an empty World with the GL renderer: clear and swap-ready (glFinish)
//   BM_RaceFrame         the game booted from the real content on the first race level, a few
//                        seconds into the race (the careful bot driving): one World::Step with
//                        the renderer plus glFinish; draw calls, triangles and cameras per frame
//                        are counters (BENCH_GAME_FRAME_SHOT=file.png saves its last frame)
//   BM_RaceStepNoRender  the same race without a renderer: what of the frame is not drawing
//   BM_ThemedRaceFrame   the same race on the same track in each theme (a copy of the content
//                        whose first race level names that theme), and BM_PlainRaceFrame with
//                        no theme: the flat look the levels had before themes (no sky gradient,
//                        shadows or scattered scenery), the baseline a themed frame is held to
//   start-up             measured once before the benchmarks: process start (the kernel's start
//                        time of this process) to the end of the first frame whose active scene
//                        is the race level, with the window opened, the renderer set up and the
//                        loading screen drawn on the way, as racer does it
//
// Wall-clock times (the software rasteriser runs on several threads), and beside them the CPU
// time of all the process's threads per frame: on a machine shared with other work the wall
// clock waits for cores, while the CPU time counts the work done (less disturbed, though
// not untouched, by load). Needs a display: with no DISPLAY set, a private Xvfb is started
// for the run.
#ifdef RACER_HAS_WINDOW

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/window/window.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"
#include "game/content/game_settings_asset.h"
#include "tests/app/window/xvfb_server.h"

namespace {

namespace Game = TessarinFramework::Game;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kContent = RACER_CONTENT_DIR;
constexpr float kFrame = 1.f / 60.f;
constexpr const char* kRaceScene = "Level1Scene";
// How far into the race the measured frames begin (all three cars on screen, smoke behind).
constexpr double kIntoRaceSeconds = 4.0;

// Wall-clock milliseconds per frame of each run of each benchmark (one per repetition).
std::map<std::string, std::vector<double>> g_wallMs;
// CPU milliseconds of all threads per frame, the same way.
std::map<std::string, std::vector<double>> g_cpuMs;
// Draw calls and triangles per frame of each benchmark's last run.
std::map<std::string, std::pair<double, double>> g_drawn;
// The themes measured, and the content copies that race in them ("" = no theme).
const std::vector<std::string> kThemes = {"", "meadow", "desert", "snow", "dusk", "town"};
std::map<std::string, std::filesystem::path> g_themedContent;

// The median of a benchmark's runs (the summary's figure with --benchmark_repetitions).
double MedianMs(const std::string& name, std::map<std::string, std::vector<double>>& times = g_wallMs) {
  std::vector<double> runs = times[name];
  std::sort(runs.begin(), runs.end());
  return runs.empty() ? 0.0 : runs[runs.size() / 2];
}
// The fastest of a benchmark's runs: on a busy machine the least disturbed one.
double BestMs(const std::string& name, std::map<std::string, std::vector<double>>& times = g_wallMs) {
  const std::vector<double>& runs = times[name];
  return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}
double g_startupMs = -1.0;
std::string g_startupNote;

// The level number of the race scene in the content's level order (1 without an order).
int RaceLevel() {
  const auto settings = Game::Settings::GameSettingsAsset::LoadFromFile(kContent / "settings" / "GameSettings.json");
  const auto& order = settings.genericSettings.TODO_OrderScenes;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].NameScene == kRaceScene) return static_cast<int>(i) + 1;
  return 1;
}

// CPU milliseconds used so far by every thread of this process (the rasteriser's too).
double ProcessCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Milliseconds since this process was started, from the kernel's start time in clock ticks.
double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Field 22 (starttime) counts after the command name, which is in parentheses.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long start = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) start = std::stoull(field);
  std::ifstream uptimeFile("/proc/uptime");
  double uptime = 0.0;
  uptimeFile >> uptime;
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  return (uptime - static_cast<double>(start) / ticks) * 1000.0;
}

// One window for every benchmark of the run; worlds come and go, the context stays.
Engine::Window* SharedWindow() {
  static std::unique_ptr<Engine::Window> window;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto w = std::make_unique<Engine::Window>();
    Engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.resizable = false;
    o.vsync = false;
    o.title = "bench_game_frame";
    if (w->Open(o)) window = std::move(w);
  }
  return window.get();
}

// The game booted into a world, optionally drawn into the shared window.
struct GameWorld {
  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::unique_ptr<Engine::World> world;
  Engine::GlRenderer* renderer = nullptr;
  Engine::Window* window = nullptr;
  bool raceStarted = false;
  double raceStartTime = 0.0;
  std::string levelScene;

  GameWorld(bool game, Engine::Window* drawInto, const std::filesystem::path& content = kContent) : window(drawInto) {
    log->SetCapture(true);  // the bus's warnings stay off the console
    Engine::WorldConfig config;
    config.log = log;
    config.headless = drawInto == nullptr;
    world = std::make_unique<Engine::World>(config);
    if (window) {
      window->Attach(world.get());
      renderer = &world->System<Engine::GlRenderer>();
      if (!renderer->Initialize()) renderer = nullptr;
    } else {
      world->GetInput().SetScreenSize({1280.f, 720.f});
    }
    if (!game) return;
    Game::InstallGame(*world, {.contentDir = content});
    world->GetInput().SetFeed(Game::MakeCarefulBotFeed(*world));
    world->AddTraceListener([this](const nlohmann::json& record) {
      const std::string signal = record.value("signal", "");
      if (signal == "RaceStartSignal" && !raceStarted) {
        raceStarted = true;
        raceStartTime = record.value("time", 0.0);
      }
    });
    Game::StartGame(*world, RaceLevel());
  }
  ~GameWorld() {
    if (renderer) renderer->Shutdown();
    if (window) window->Attach(nullptr);
  }
  // Steps until the race has run for a while; false if it never started.
  bool StepIntoRace() {
    for (int i = 0; i < 60 * 30; ++i) {
      if (raceStarted && world->GetTime().TimeSinceStart() >= raceStartTime + kIntoRaceSeconds) return true;
      world->Step(kFrame);
    }
    return false;
  }
};

void Measure(benchmark::State& state, const std::string& name, GameWorld& run) {
  int64_t frames = 0, draws = 0, triangles = 0, cameras = 0;
  double wall = 0.0, cpu = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpuStart = ProcessCpuMs();
    run.world->Step(kFrame);
    if (run.renderer) glFinish();
    wall += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    cpu += ProcessCpuMs() - cpuStart;
    ++frames;
    if (run.renderer) {
      draws += run.renderer->FrameStats().drawCalls;
      triangles += run.renderer->FrameStats().triangles;
      cameras += run.renderer->FrameStats().cameras;
    }
  }
  if (frames == 0) return;
  g_wallMs[name].push_back(wall / double(frames));
  g_cpuMs[name].push_back(cpu / double(frames));
  state.counters["cpu_ms_all_threads"] = cpu / double(frames);
  if (run.renderer) {
    state.counters["draw_calls"] = double(draws) / double(frames);
    state.counters["triangles"] = double(triangles) / double(frames);
    state.counters["cameras"] = double(cameras) / double(frames);
    g_drawn[name] = {double(draws) / double(frames), double(triangles) / double(frames)};
  }
}

void BM_ClearEmptyFrame(benchmark::State& state) {
  Engine::Window* window = SharedWindow();
  if (!window) return state.SkipWithError("no window (set DISPLAY or install Xvfb)");
  GameWorld run(false, window);
  if (!run.renderer) return state.SkipWithError("the renderer could not be set up");
  for (int i = 0; i < 10; ++i) run.world->Step(kFrame);
  glFinish();
  Measure(state, "empty", run);
}
BENCHMARK(BM_ClearEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RaceFrame(benchmark::State& state) {
  Engine::Window* window = SharedWindow();
  if (!window) return state.SkipWithError("no window (set DISPLAY or install Xvfb)");
  GameWorld run(true, window);
  if (!run.renderer) return state.SkipWithError("the renderer could not be set up");
  if (!run.StepIntoRace()) return state.SkipWithError("the race did not start");
  glFinish();
  Measure(state, "race", run);
  // BENCH_GAME_FRAME_SHOT=file.png keeps the last measured frame, to see what was drawn.
  if (const char* shot = std::getenv("BENCH_GAME_FRAME_SHOT")) run.renderer->SaveScreenshot(shot);
}
// Five seconds of racing, the same stretch for both.
constexpr int kRaceFrames = 300;
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRaceFrames);

// A copy of the content whose race level has the theme ("": none).
std::filesystem::path ThemedContent(const std::string& theme) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("bench_game_frame_" + std::to_string(::getpid()) + "_" + (theme.empty() ? std::string("plain") : theme));
  std::filesystem::remove_all(folder);
  std::filesystem::copy(kContent, folder, std::filesystem::copy_options::recursive);
  const std::filesystem::path file = folder / "levels" / (std::string(kRaceScene) + ".json");
  nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
  level.erase("fogColor");
  level.erase("groundColor");
  if (theme.empty())
    level.erase("theme");
  else
    level["theme"] = theme;
  std::ofstream(file) << level.dump(2);
  return folder;
}

void RaceInTheme(benchmark::State& state, const std::string& theme) {
  Engine::Window* window = SharedWindow();
  if (!window) return state.SkipWithError("no window (set DISPLAY or install Xvfb)");
  if (!g_themedContent.count(theme)) g_themedContent[theme] = ThemedContent(theme);
  GameWorld run(true, window, g_themedContent[theme]);
  if (!run.renderer) return state.SkipWithError("the renderer could not be set up");
  if (!run.StepIntoRace()) return state.SkipWithError("the race did not start");
  glFinish();
  Measure(state, theme.empty() ? "plain" : theme, run);
  if (const char* folder = std::getenv("BENCH_GAME_FRAME_THEME_SHOTS"))
    run.renderer->SaveScreenshot(std::string(folder) + "/" + (theme.empty() ? "plain" : theme) + ".png");
}

void BM_PlainRaceFrame(benchmark::State& state) { RaceInTheme(state, ""); }
BENCHMARK(BM_PlainRaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRaceFrames);

void BM_ThemedRaceFrame(benchmark::State& state) {
  const std::string& theme = kThemes[static_cast<size_t>(state.range(0))];
  state.SetLabel(theme);
  RaceInTheme(state, theme);
}
BENCHMARK(BM_ThemedRaceFrame)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRaceFrames);

void BM_RaceStepNoRender(benchmark::State& state) {
  GameWorld run(true, nullptr);
  if (!run.StepIntoRace()) return state.SkipWithError("the race did not start");
  Measure(state, "race_no_render", run);
}
BENCHMARK(BM_RaceStepNoRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRaceFrames);

// Process start to the end of the first frame drawn with the race level active, the way the
// windowed game gets there: window, renderer, boot, loading screen, level, each frame timed by
// the wall clock as the windowed loop does.
void MeasureStartUp() {
  Engine::Window* window = SharedWindow();
  if (!window) {
    g_startupNote = "no window";
    return;
  }
  GameWorld run(true, window);
  if (!run.renderer) {
    g_startupNote = "no renderer";
    return;
  }
  auto last = Clock::now();
  for (int frame = 0; frame < 600; ++frame) {
    const auto now = Clock::now();
    const float dt = frame == 0 ? kFrame : std::chrono::duration<float>(now - last).count();
    last = now;
    run.world->Step(dt);
    glFinish();
    const Engine::Scene* active = run.world->Scenes().GetActiveScene();
    if (active && active->Name() == kRaceScene) {
      g_startupMs = MillisecondsSinceProcessStart();
      g_startupNote = std::to_string(frame + 1) + " frames";
      return;
    }
  }
  g_startupNote = "the race level never became active";
}

}  // namespace

int main(int argc, char** argv) {
  // A private display when there is none; it must outlive every window of the run.
  std::unique_ptr<RacerTesting::XvfbServer> xvfb;
  if (!std::getenv("DISPLAY")) {
    xvfb = std::make_unique<RacerTesting::XvfbServer>();
    if (xvfb->Running())
      ::setenv("DISPLAY", xvfb->Display().c_str(), 1);
    else
      std::fprintf(stderr, "bench_game_frame: %s\n", xvfb->Error().c_str());
  }
  MeasureStartUp();
  const int code = Bench::RunWithSummary(argc, argv, [](const Bench::SummaryReporter&) {
    if (g_startupMs >= 0.0)
      std::printf("  process start to the first race frame: %.0f ms (%s)\n", g_startupMs, g_startupNote.c_str());
    else
      std::printf("  process start to the first race frame: not measured (%s)\n", g_startupNote.c_str());
    if (!g_wallMs.count("empty")) {
      std::printf("  no rendered frames (no display?)\n");
      return;
    }
    const double empty = MedianMs("empty");
    if (g_wallMs.count("race")) {
      const double race = MedianMs("race");
      std::printf("  race frame %.2f ms, empty frame %.2f ms (wall clock, medians): %.1fx an empty frame\n", race,
                  empty, empty > 0.0 ? race / empty : 0.0);
    }
    if (g_wallMs.count("race_no_render"))
      std::printf("  of the race frame, %.3f ms is the game without drawing\n", MedianMs("race_no_render"));
    if (g_wallMs.count("plain")) {
      // The fastest run of each: themed and flat frames are compared at their least disturbed.
      const double plain = BestMs("plain");
      const double plainCpu = BestMs("plain", g_cpuMs);
      std::printf(
          "  %s race frame (no theme, the flat look): %.2f ms (fastest run), %.2f ms CPU of all threads, %.0f draw "
          "calls, %.0f triangles\n",
          kRaceScene, plain, plainCpu, g_drawn["plain"].first, g_drawn["plain"].second);
      for (const std::string& theme : kThemes) {
        if (theme.empty() || !g_wallMs.count(theme)) continue;
        const double ms = BestMs(theme);
        const double cpu = BestMs(theme, g_cpuMs);
        std::printf(
            "  %-6s %.2f ms: %.2fx the flat frame (goal: at most 2.5x), %.1fx an empty frame; CPU of all threads "
            "%.2f ms, %.2fx the flat frame's; %.0f draw calls, %.0f triangles\n",
            theme.c_str(), ms, plain > 0.0 ? ms / plain : 0.0, empty > 0.0 ? ms / empty : 0.0, cpu,
            plainCpu > 0.0 ? cpu / plainCpu : 0.0, g_drawn[theme].first, g_drawn[theme].second);
      }
    }
  });
  for (const auto& [theme, folder] : g_themedContent) std::filesystem::remove_all(folder);
  // Windows and GL go before the display does.
  if (Engine::Window* window = SharedWindow()) window->Close();
  return code;
}

#else

#include <cstdio>

// Without the window library there is nothing to draw with.
int main() {
  std::printf("bench_game_frame: built without the window library (GLFW + OpenGL); nothing to measure\n");
  return 0;
}

#endif
