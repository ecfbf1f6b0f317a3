#include "app/racer_main.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/game_link.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "app/options.h"
#include "app/plain_text.h"
#include "app/replay.h"
#include "app/run_observer.h"
#include "app/sim.h"
#include "app/track_tool.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/font_system.h"
#include "engine/sdk/remote_config.h"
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

// A replay's own data folder: its remote_config.json and analytics go there, never into the
// player's; removed when the run ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device entropy;
    path_ = std::filesystem::temp_directory_path() / ("racer-replay-" + std::to_string(entropy()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The options a replay's run had; only where its trace goes is taken from the command line.
RacerOptions OptionsOfReplay(const Replay& replay, const RacerOptions& command) {
  RacerOptions o;
  o.headless = true;
  o.trace = command.trace;
  o.traceOnly = command.traceOnly;
  o.replay = command.replay;
  o.seed = replay.seed;
  o.level = replay.level;
  o.scene = replay.scene;
  o.dev = replay.dev;
  o.remote = replay.remote;
  o.contentDir = replay.contentDir;
  o.console = replay.console;
  o.until = replay.until;
  o.frames = static_cast<int64_t>(replay.frameTimes.size());
  return o;
}

// What a replay's start needs beside its options; empty for a new run.
struct ReplayStart {
  std::shared_ptr<const Replay> replay;
  std::unique_ptr<ScratchFolder> dataDir;
};

// Everything one run owns, in the order it must be torn down (the world last in, first out).
struct Run {
  Run(RacerOptions o, const Engine::WorldConfig& config) : options(std::move(o)), world(config) {}
  RacerOptions options;
  RunObserver observer;
  std::unique_ptr<ReplayRecorder> recorder;
  Engine::World world;
};

// A file that --record can write, checked before the run so a long session is not lost at its end.
std::optional<std::string> CheckRecordTarget(const std::filesystem::path& file) {
  const std::filesystem::path probe = file.string() + ".tmp";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return "--record: " + file.string() + " cannot be written";
  }
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return std::nullopt;
}

}  // namespace

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#ifndef __EMSCRIPTEN__
  if (!args.empty() && args.front() == "sim") return RunSim({args.begin() + 1, args.end()});
  if (!args.empty() && args.front() == "track") return RunTrackTool({args.begin() + 1, args.end()});
#endif
  auto parsed = ParseOptions(args);
  if (auto* error = std::get_if<std::string>(&parsed)) return Fail(kExitUsage, *error);
  RacerOptions options = std::get<RacerOptions>(parsed);
  if (options.help) {
    std::printf("%s", UsageText().c_str());
    return kExitOk;
  }

  auto log = std::make_shared<Engine::Log>();
  if (options.validate) {
    const std::filesystem::path contentDir = ContentDir(options);
    const std::vector<std::string> errors = ValidateGameContent(contentDir);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::printf("racer: content in %s: %s\n", contentDir.string().c_str(),
                errors.empty() ? "valid" : (std::to_string(errors.size()) + " error(s)").c_str());
    return errors.empty() ? kExitOk : kExitContent;
  }

  if (!kReplaysInThisBuild && (options.replay || options.record))
    return Fail(kExitUsage,
                std::string(options.replay ? "--replay" : "--record") +
                    ": this build keeps no replays (a page has no files of its own); use the desktop build");
  ReplayStart replayStart;
  if (kReplaysInThisBuild && options.replay) {
    auto loaded = LoadReplay(*options.replay);
    if (auto* error = std::get_if<std::string>(&loaded)) return Fail(kExitUsage, *error);
    replayStart.replay = std::make_shared<const Replay>(std::move(std::get<Replay>(loaded)));
    options = OptionsOfReplay(*replayStart.replay, options);
    replayStart.dataDir = std::make_unique<ScratchFolder>();
  }
  const Replay* replay = replayStart.replay.get();
  const std::filesystem::path contentDir = ContentDir(options);
  if (replay && HashContentFolder(contentDir) != replay->contentHash)
    log->Warning("Replay", "the content in " + contentDir.string() +
                               " differs from the recorded run's; the replay may play differently");

  std::vector<PointerEvent> script;
  if (options.input) {
    auto loaded = LoadInputScript(*options.input);
    if (auto* error = std::get_if<std::string>(&loaded)) return Fail(kExitUsage, *error);
    script = std::get<std::vector<PointerEvent>>(loaded);
  }
  if (options.record)
    if (auto error = CheckRecordTarget(*options.record)) return Fail(kExitUsage, *error);

  const std::filesystem::path dataDir = replay ? replayStart.dataDir->Path() : Engine::ResolveDataDir(options.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (replay && replay->remoteConfigText) {
    std::ofstream(dataDir / Engine::Sdk::kRemoteConfigFileName, std::ios::binary) << *replay->remoteConfigText;
  }

  Engine::WorldConfig config;
  config.seed = options.seed;
  // A windowed run's World is not headless (its interstitials stay up); its replay keeps that.
  config.headless = replay ? !replay->windowed : options.headless;
#ifdef NDEBUG
  config.developmentBuild = options.dev;
#else
  config.developmentBuild = true;
#endif
  config.log = log;
  if (replay) {
    config.storedSettings = std::make_shared<Engine::MemoryStoredSettings>(replay->storedSettings);
  } else {
#ifdef __EMSCRIPTEN__
    // The page's file system is gone with the tab; the browser keeps local storage.
    config.storedSettings = std::make_shared<Engine::LocalStorageSettings>(std::string(Engine::kLocalStorageKey), *log);
#else
    config.storedSettings = std::make_shared<Engine::FileStoredSettings>(dataDir / Engine::kSettingsFileName, *log);
#endif
  }
  if (options.trace) {
    auto sink = options.trace == "-" ? std::make_shared<Engine::TraceSink>(std::filesystem::path("-"))
                                     : std::make_shared<Engine::TraceSink>(std::filesystem::path(*options.trace));
    if (!sink->IsOpen()) return Fail(kExitUsage, "--trace: " + sink->Error());
    sink->KeepOnly(options.traceOnly);
    config.trace = sink;
  }

  // One heap object owns the run: in the browser the page's loop outlives this function,
  // so nothing the frames use may live on its stack.
  auto run = std::make_unique<Run>(std::move(options), config);
  Engine::World& world = run->world;
  RunObserver& observer = run->observer;
  world.AddTraceListener([&observer](const nlohmann::json& record) { observer.Observe(record); });
  const RacerOptions& opts = run->options;
  // A window run with the development tools always records, so F9 can save it at any moment.
  if (kReplaysInThisBuild && (opts.record || (opts.dev && !opts.headless))) {
    Replay start;
    start.seed = opts.seed;
    start.level = opts.level;
    start.scene = opts.scene;
    start.dev = opts.dev;
    start.windowed = !opts.headless;
    start.remote = opts.remote;
    start.contentDir = opts.contentDir;
    start.contentHash = HashContentFolder(contentDir);
    start.console = opts.console;
    start.until = opts.until;
    if (auto* stored = dynamic_cast<const Engine::MemoryStoredSettings*>(config.storedSettings.get()))
      start.storedSettings = stored->Values();
    start.remoteConfigText = ReadWholeFile(dataDir / Engine::Sdk::kRemoteConfigFileName);
    run->recorder = std::make_unique<ReplayRecorder>(std::move(start));
  }

  GameLaunch launch;
  launch.contentDir = contentDir;
  launch.dataDir = dataDir;
  launch.options = &run->options;
  launch.recorder = run->recorder.get();
  try {
    InstallGameInto(world, launch);
    if (replay) {
      // Texts of a windowed run were measured by the font; the same layout puts every button
      // where the recorded finger found it.
      if (replay->windowed) world.System<Engine::FontSystem>();
      world.GetInput().SetFeed(MakeReplayFeed(world, replayStart.replay));
    } else if (!script.empty()) {
      world.GetInput().SetFeed(MakeScriptFeed(world, script));
    }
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

  int code = 0;
  try {
    if (!opts.headless) {
#ifdef RACER_HAS_WINDOW
      code = RunGameWindow(world, launch, observer);
#ifdef __EMSCRIPTEN__
      run.release();  // the page's frame loop keeps using it
      return code;
#endif
#else
      return Fail(kExitUsage, "this build has no window; run it with --headless");
#endif
    } else {
      HeadlessFrameHooks hooks;
      if (replay) hooks.frameTime = [replay](int64_t frame) { return replay->frameTimes[size_t(frame - 1)]; };
      if (ReplayRecorder* recorder = run->recorder.get())
        hooks.afterFrame = [recorder](Engine::World& w) { recorder->CaptureFrame(w); };
      code = RunHeadless(world, opts, observer, hooks);
    }
  } catch (const std::exception& e) {
    return Fail(IsContentError(e) ? kExitContent : 1, e.what());
  }
  if (kReplaysInThisBuild && opts.record) {
    std::string error;
    if (!SaveReplay(run->recorder->Recording(), *opts.record, error)) return Fail(1, "--record: " + error);
  }
  return code;
}

}  // namespace Racer
