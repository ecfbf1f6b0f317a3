#include "app/racer_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "app/game_link.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "app/layout_dumps.h"
#include "app/options.h"
#include "app/output_file.h"
#include "app/plain_text.h"
#include "app/replay.h"
#include "app/run_observer.h"
#include "app/sim.h"
#include "app/track_tool.h"
#ifndef __EMSCRIPTEN__
#include "app/video_out.h"
#endif
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/font_system.h"
#include "engine/sdk/remote_config.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/file_stored_settings.h"
#include "engine/storage/local_storage_settings.h"
#include "engine/storage/record_store.h"
#include "engine/trace/trace.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#endif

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
  // A new folder in the temporary folder ($TMPDIR, else /tmp), or why none can be made.
  static std::variant<std::unique_ptr<ScratchFolder>, std::string> Create() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
      return "--replay: no temporary folder for the replay's data (" + ec.message() +
             "); set TMPDIR to a folder that exists";
    std::random_device entropy;
    const std::filesystem::path path = base / ("racer-replay-" + std::to_string(entropy()));
    if (!std::filesystem::create_directory(path, ec))
      return "--replay: the replay's data folder cannot be made in " + base.string() + " (" +
             (ec ? ec.message() : std::string("it exists already")) + "); set TMPDIR to a folder that can be written";
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(path));
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// The options a replay's run had; only where its trace and sound go is taken from the command line.
RacerOptions OptionsOfReplay(const Replay& replay, const RacerOptions& command) {
  RacerOptions o;
  o.headless = true;
  o.trace = command.trace;
  o.traceOnly = command.traceOnly;
  o.audioOut = command.audioOut;
  o.mute = command.mute;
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
#ifndef __EMSCRIPTEN__
  std::unique_ptr<VideoOut> video;  // after the world: it outlives the mix it removes
#endif
  Engine::World world;
};

// Every output path of the run, checked before it starts, so a long session is not lost at its
// end: the first that cannot be written, as one line.
std::optional<std::string> CheckOutputPaths(const RacerOptions& o) {
  struct Output {
    const char* option;
    std::string path;
    OutputWrite how;
  };
  std::vector<Output> outputs;
  if (o.trace && *o.trace != "-") outputs.push_back({"--trace", *o.trace, OutputWrite::InPlace});
  if (o.record) outputs.push_back({"--record", *o.record, OutputWrite::Replaced});
  if (o.videoOut) outputs.push_back({"--video-out", *o.videoOut, OutputWrite::InPlace});
  if (o.audioOut) outputs.push_back({"--audio-out", *o.audioOut, OutputWrite::InPlace});
  for (const ScreenshotRequest& shot : o.screenshots)
    outputs.push_back({"--screenshot", shot.path, OutputWrite::InPlace});
  for (const Output& output : outputs)
    if (auto error = CheckOutputPath(output.path, output.how)) return std::string(output.option) + ": " + *error;
  return std::nullopt;
}

// The outputs that were written as the run went, and the replay written at its end: the run's
// exit code when all of them are whole, else kExitOutputFailed with a line for each that is not.
int FinishOutputs(Run& run, const Engine::TraceSink* trace, int code) {
  const RacerOptions& opts = run.options;
  bool failed = false;
  const auto report = [&failed](const std::string& line) {
    Fail(kExitOutputFailed, line);
    failed = true;
  };
  const bool traceFailed = trace && !trace->IsOpen();
  if (traceFailed) report("--trace " + opts.trace.value_or("") + ": " + trace->Error());
  if (auto* audio = opts.audioOut ? run.world.FindSystem<Engine::Audio::AudioSystem>() : nullptr) {
    audio->Close();  // the WAV's last bytes
    if (!audio->OutputError().empty()) report("--audio-out: " + audio->OutputError());
  }
#ifndef __EMSCRIPTEN__
  if (run.video) {
    // The mix is whole now (closed above): the sound joins the frames.
    if (!run.video->Finish()) report("--video-out " + opts.videoOut.value_or("") + ": " + run.video->Error());
  }
#endif
  if (kReplaysInThisBuild && opts.record) {
    std::string error;
    if (!SaveReplay(run.recorder->Recording(), *opts.record, error)) report("--record: " + error);
  }
  // The summary line went to standard output, perhaps a file (a trace to "-" has said so already).
  const bool stdoutFailed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (stdoutFailed && !(traceFailed && opts.trace == "-"))
    report(std::string("standard output: writing failed (") + std::strerror(errno) + ")");
  return failed ? kExitOutputFailed : code;
}

// What the start needs once the options are read. In the browser it outlives Main: the
// start's steps run in tasks of their own.
struct Start {
  // Torn down after the run, as the folder and the trace must be.
  ReplayStart replayStart;
  std::shared_ptr<Engine::TraceSink> trace;
  std::unique_ptr<Run> run;
  GameLaunch launch;
  std::vector<PointerEvent> script;
  std::function<bool()> install;  // the next piece of the install; false once it is done
  int stage = 0;                  // 0 installing, 1 starting the scene, 2 the window's set-up, 3 the run
};

struct StepResult {
  bool done = false;  // the run is over (or handed to the page), with this exit code
  int code = kExitOk;
};

// The scene the run starts in, with the input it is fed and the layouts it writes.
std::optional<int> BeginGame(Start& start) {
  Engine::World& world = start.run->world;
  const RacerOptions& opts = start.run->options;
  const Replay* replay = start.replayStart.replay.get();
  if (replay) {
    // Texts of a windowed run were measured by the font; the same layout puts every button
    // where the recorded finger found it.
    if (replay->windowed) world.System<Engine::FontSystem>();
    world.GetInput().SetFeed(MakeReplayFeed(world, start.replayStart.replay));
  } else if (!start.script.empty()) {
    world.GetInput().SetFeed(MakeScriptFeed(world, start.script));
  }
  if (opts.safeArea)
    world.GetInput().SetSafeAreaInsets(
        {opts.safeArea->left, opts.safeArea->right, opts.safeArea->bottom, opts.safeArea->top});
  if (!opts.layouts.empty()) {
    // Texts measured by the font, headless too, so the boxes are the ones a window draws.
    world.System<Engine::FontSystem>();
    world.System<LayoutDumps>().SetMarks(opts.layouts);
  }
  if (opts.scene) {
    if (world.Scenes().BuildIndexOf(*opts.scene) < 0)
      return Fail(kExitUsage, "--scene: no scene named '" + *opts.scene + "' in the build list");
    world.Scenes().LoadNow(*opts.scene);
  } else {
    StartGameIn(world, start.launch);
  }
  return std::nullopt;
}

// Plays the run to its end, headless or in a window (which in the browser hands the frames
// to the page and returns at once).
int PlayRun(Start& start) {
  Run& run = *start.run;
  const RacerOptions& opts = run.options;
  int code = 0;
  if (!opts.headless) {
#ifdef RACER_HAS_WINDOW
    code = RunGameWindow(run.world, start.launch, run.observer);
#ifdef __EMSCRIPTEN__
    return code;  // the page's frame loop goes on using the run
#endif
#else
    return Fail(kExitUsage, "this build has no window; run it with --headless");
#endif
  } else {
    const Replay* replay = start.replayStart.replay.get();
    HeadlessFrameHooks hooks;
    if (replay) hooks.frameTime = [replay](int64_t frame) { return replay->frameTimes[size_t(frame - 1)]; };
    if (ReplayRecorder* recorder = run.recorder.get())
      hooks.afterFrame = [recorder](Engine::World& w) { recorder->CaptureFrame(w); };
    code = RunHeadless(run.world, opts, run.observer, hooks);
  }
  return FinishOutputs(run, start.trace.get(), code);
}

// The next step of the start: a piece of the install, the first scene, the window's set-up,
// then the run. A fault of the content ends it with the content's exit code.
StepResult RunStartStep(Start& start) {
  try {
    switch (start.stage) {
      case 0:
        if (!start.install()) start.stage = 1;
        return {};
      case 1:
        if (std::optional<int> failed = BeginGame(start)) return {true, *failed};
        start.stage = start.run->options.headless ? 3 : 2;
        return {};
      case 2:
        if (!PrepareGameWindow(start.run->world)) start.stage = 3;
        return {};
      default:
        return {true, PlayRun(start)};
    }
  } catch (const std::exception& e) {
    return {true, Fail(IsContentError(e) ? kExitContent : 1, e.what())};
  }
}

#ifdef __EMSCRIPTEN__
EM_JS(void, RacerStartFailed, (int code), {
  if (Module.startFailed) Module.startFailed(code);
});

// One task starts no further step once it has run this long. A task then lasts this plus
// the step that crossed it: most steps take a few milliseconds, so a phone four times slower
// than a desktop still answers a touch within about 50 ms between them; the longest steps
// (the audio device, the window's graphics context, the game settings file) take 40 to 70 ms
// on a desktop, so even such a phone stays under a frozen-looking 400 ms.
constexpr double kStartSliceMs = 6.0;

// Runs the start's steps a slice at a time, each slice in a task of its own, until the run
// is handed to the page's frame loop; a start that fails says so on the page. The next slice
// is queued as a message to the page rather than a timer: a chain of zero-delay timers waits
// at least 4 ms between its tasks, which would add that much to every short slice.
void RunStartStepsInPage(std::unique_ptr<Start> start) {
  emscripten_set_immediate(
      [](void* arg) {
        std::unique_ptr<Start> start(static_cast<Start*>(arg));
        const double begin = emscripten_get_now();
        do {
          const StepResult step = RunStartStep(*start);
          if (step.done) {
            if (step.code != kExitOk) {
              RacerStartFailed(step.code);
            } else {
              start.release();  // the page's frame loop keeps using the run
            }
            return;
          }
        } while (emscripten_get_now() - begin < kStartSliceMs);
        RunStartStepsInPage(std::move(start));
      },
      start.release());
}
#endif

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
    auto scratch = ScratchFolder::Create();
    if (auto* error = std::get_if<std::string>(&scratch)) return Fail(kExitUsage, *error);
    replayStart.dataDir = std::move(std::get<std::unique_ptr<ScratchFolder>>(scratch));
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
  if (options.videoOut) {
#ifdef __EMSCRIPTEN__
    return Fail(kExitUsage, "--video-out: a page makes no videos; use the desktop build");
#else
    if (auto problem = VideoToolProblem()) return Fail(kExitUsage, *problem);
#endif
  }
  // A video's sound is the run's offline mix: into the --audio-out file when one is asked
  // for, else into one beside the video that goes once the video has it.
  const bool videoMixIsTemporary = options.videoOut && !options.audioOut && !options.mute;
  if (videoMixIsTemporary) options.audioOut = *options.videoOut + ".mix.wav";
  if (auto error = CheckOutputPaths(options)) return Fail(kExitUsage, *error);

  const std::filesystem::path dataDir = replay ? replayStart.dataDir->Path() : Engine::ResolveDataDir(options.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // Without the recorded remote values the replay would play another run.
  if (replay && replay->remoteConfigText)
    if (auto error = WriteWholeFile(dataDir / Engine::Sdk::kRemoteConfigFileName, *replay->remoteConfigText))
      return Fail(kExitUsage, "--replay: the recorded remote_config.json cannot be set out: " + *error);

  Engine::WorldConfig config;
  config.seed = options.seed;
  // A windowed run's World is not headless (its interstitials stay up); its replay keeps that.
  config.headless = replay ? !replay->windowed : options.headless;
  if (options.window) config.screenSize = {float(options.window->width), float(options.window->height)};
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
    config.records =
        std::make_shared<Engine::LocalStorageRecordStore>(std::string(Engine::kLocalStorageRecordsPrefix), *log);
#else
    config.storedSettings = std::make_shared<Engine::FileStoredSettings>(dataDir / Engine::kSettingsFileName, *log);
    config.records = std::make_shared<Engine::FileRecordStore>(dataDir / Engine::kRecordsFolderName, *log);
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
  // A replay does not hold a daily race (--daily refuses --record).
  if (kReplaysInThisBuild && !opts.daily && (opts.record || (opts.dev && !opts.headless))) {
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

  auto start = std::make_unique<Start>();
  start->run = std::move(run);
  start->replayStart = std::move(replayStart);
  start->script = std::move(script);
  start->trace = config.trace;
  GameLaunch& launch = start->launch;
  launch.contentDir = contentDir;
  launch.dataDir = dataDir;
  launch.options = &start->run->options;
  launch.recorder = start->run->recorder.get();
#ifndef __EMSCRIPTEN__
  if (opts.videoOut) {
    std::optional<std::filesystem::path> mix;
    if (!opts.mute && opts.audioOut) mix = *opts.audioOut;
    start->run->video = std::make_unique<VideoOut>(*opts.videoOut, mix, videoMixIsTemporary, kVideoFramesPerSecond);
    launch.video = start->run->video.get();
  }
#endif
  start->install = GameInstallSteps(world, launch);
#ifdef __EMSCRIPTEN__
  // The page runs the start one step per task, so it never freezes for long; the steps
  // report a failure to the page themselves.
  if (!opts.headless) {
    RunStartStepsInPage(std::move(start));
    return kExitOk;
  }
#endif
  while (true) {
    const StepResult step = RunStartStep(*start);
    if (step.done) return step.code;
  }
}

}  // namespace Racer
