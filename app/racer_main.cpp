#include "app/racer_main.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_link.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "app/options.h"
#include "app/run_observer.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/file_stored_settings.h"
#include "engine/storage/local_storage_settings.h"
#include "engine/trace/trace.h"

namespace Racer {

namespace {

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "racer: %s\n", message.c_str());
  return code;
}

std::filesystem::path ContentDir(const RacerOptions& options) {
  if (options.contentDir) return *options.contentDir;
#ifdef __EMSCRIPTEN__
  return "/content";
#else
  return RACER_CONTENT_DIR;
#endif
}

// Everything one run owns, in the order it must be torn down (the world last in, first out).
struct Run {
  Run(RacerOptions o, const Engine::WorldConfig& config) : options(std::move(o)), world(config) {}
  RacerOptions options;
  RunObserver observer;
  Engine::World world;
};

}  // namespace

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = ParseOptions(args);
  if (auto* error = std::get_if<std::string>(&parsed)) return Fail(kExitUsage, *error);
  RacerOptions options = std::get<RacerOptions>(parsed);
  if (options.help) {
    std::printf("%s", UsageText().c_str());
    return kExitOk;
  }

  auto log = std::make_shared<Engine::Log>();
  const std::filesystem::path contentDir = ContentDir(options);
  if (options.validate) {
    const std::vector<std::string> errors = ValidateGameContent(contentDir);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::printf("racer: content in %s: %s\n", contentDir.string().c_str(),
                errors.empty() ? "valid" : (std::to_string(errors.size()) + " error(s)").c_str());
    return errors.empty() ? kExitOk : kExitContent;
  }

  std::vector<PointerEvent> script;
  if (options.input) {
    auto loaded = LoadInputScript(*options.input);
    if (auto* error = std::get_if<std::string>(&loaded)) return Fail(kExitUsage, *error);
    script = std::get<std::vector<PointerEvent>>(loaded);
  }

  const std::filesystem::path dataDir = Engine::ResolveDataDir(options.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);

  Engine::WorldConfig config;
  config.seed = options.seed;
  config.headless = options.headless;
#ifdef NDEBUG
  config.developmentBuild = options.dev;
#else
  config.developmentBuild = true;
#endif
  config.log = log;
#ifdef __EMSCRIPTEN__
  // The page's file system is gone with the tab; the browser keeps local storage.
  config.storedSettings = std::make_shared<Engine::LocalStorageSettings>(std::string(Engine::kLocalStorageKey), *log);
#else
  config.storedSettings = std::make_shared<Engine::FileStoredSettings>(dataDir / Engine::kSettingsFileName, *log);
#endif
  if (options.trace) {
    auto sink = options.trace == "-" ? std::make_shared<Engine::TraceSink>(std::filesystem::path("-"))
                                     : std::make_shared<Engine::TraceSink>(std::filesystem::path(*options.trace));
    if (!sink->IsOpen()) return Fail(kExitUsage, "--trace: " + sink->Error());
    config.trace = sink;
  }

  // One heap object owns the run: in the browser the page's loop outlives this function,
  // so nothing the frames use may live on its stack.
  auto run = std::make_unique<Run>(std::move(options), config);
  Engine::World& world = run->world;
  RunObserver& observer = run->observer;
  world.AddTraceListener([&observer](const nlohmann::json& record) { observer.Observe(record); });

  GameLaunch launch;
  launch.contentDir = contentDir;
  launch.dataDir = dataDir;
  launch.options = &run->options;
  const RacerOptions& opts = run->options;
  try {
    InstallGameInto(world, launch);
    if (!script.empty()) world.GetInput().SetFeed(MakeScriptFeed(world, script));
    if (opts.scene) {
      if (world.Scenes().BuildIndexOf(*opts.scene) < 0)
        return Fail(kExitUsage, "--scene: no scene named '" + *opts.scene + "' in the build list");
      world.Scenes().LoadNow(*opts.scene);
    } else {
      StartGameIn(world, launch);
    }
  } catch (const std::exception& e) {
    return Fail(IsContentError(e) ? kExitContent : 1, e.what());
  }

  try {
    if (!opts.headless) {
#ifdef RACER_HAS_WINDOW
      const int code = RunGameWindow(world, launch, observer);
#ifdef __EMSCRIPTEN__
      run.release();  // the page's frame loop keeps using it
#endif
      return code;
#else
      return Fail(kExitUsage, "this build has no window; run it with --headless");
#endif
    }
    return RunHeadless(world, opts, observer);
  } catch (const std::exception& e) {
    return Fail(IsContentError(e) ? kExitContent : 1, e.what());
  }
}

}  // namespace Racer
