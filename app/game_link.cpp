#include "app/game_link.h"

#include <algorithm>
#include <memory>

#include "app/demo_scene.h"
#include "app/headless_runner.h"
#include "app/replay.h"
#include "engine/audio/audio_system.h"
#include "engine/console/debug_console.h"
#include "engine/core/world.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/sdk/remote_config.h"
#include "game/audio/game_audio.h"
#include "game/boot/game_boot.h"
#include "game/camera/crash_feel.h"
#include "game/cars/careful_bot.h"
#include "game/cars/human_bot.h"
#include "game/content/content_check.h"
#include "game/content/content_error.h"
#include "game/content/human_bot_settings.h"
#include "game/daily/daily_race.h"
#include "game/debug/debug_tools.h"
#include "game/scenes/overlay_screen.h"
#include "game/services/remote_keys.h"
#include "game/ui/tap_to_continue_bot.h"
#ifdef RACER_HAS_WINDOW
#include "engine/render/font_system.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/window/run_windowed.h"
#endif
#if defined(RACER_HAS_WINDOW) && !defined(__EMSCRIPTEN__)
#include "app/video_out.h"
#endif

namespace Racer {

namespace Game = TessarinFramework::Game;

namespace {

void InstallBot(Engine::World& world, const RacerOptions& options, const std::filesystem::path& contentDir) {
  const std::string& bot = options.bot;
  // The careful and the human bot race and tap on through the screens, so a run plays level after level.
  if (bot == "careful") {
    world.GetInput().SetFeed(Game::UI::MakeTapToContinueFeed(world, Game::MakeCarefulBotFeed(world)));
    return;
  }
  if (bot == "human") {
    const auto settings = Game::Settings::Game::ReadHumanBotSettings((contentDir / kHumanBotSettingsFile).string());
    world.GetInput().SetFeed(
        Game::UI::MakeTapToContinueFeed(world, Game::MakeHumanBotFeed(world, settings, options.seed)));
    return;
  }
  if (bot != "hold") return;
  world.GetInput().SetFeed([](Engine::Input& input) {
    if (!input.PointerHeld()) input.PushPointer(true, input.ScreenSize() * 0.5f);
  });
}

// The demo scene joins the build list only when asked for, so the boot never loads it.
void AddDemoSceneIfAsked(Engine::World& world, const RacerOptions& options) {
  if (options.scene != kDemoSceneName) return;
  std::vector<std::string> list = world.Scenes().BuildList();
  list.push_back(kDemoSceneName);
  world.Scenes().SetBuildList(std::move(list));
  world.Scenes().RegisterBuilder(kDemoSceneName, BuildDemoScene);
}

// A window plays on the audio device; a headless run is silent unless --audio-out asks
// for the mix in a file (which a window run may ask for too, instead of the device).
void OpenAudio(Engine::World& world, const RacerOptions& options) {
  namespace Audio = Engine::Audio;
  Audio::AudioOutputOptions output;
  if (options.audioOut) {
    output.mode = Audio::AudioOutputMode::Offline;
    output.wavPath = *options.audioOut;
  } else if (!options.headless && !options.mute) {
    output.mode = Audio::AudioOutputMode::Device;
  }
  auto& audio = world.System<Audio::AudioSystem>();
  audio.SetMuted(options.mute);
  audio.Open(output);
}

}  // namespace

std::function<bool()> GameInstallSteps(Engine::World& world, const GameLaunch& launch) {
  // The pieces in order: the SDK, the game's content one file or so at a time, the sound
  // (opening the audio device is slow in a browser), then the overlays and the bots.
  struct Steps {
    Engine::World& world;
    GameLaunch launch;
    std::unique_ptr<Game::GameInstall> game;
    int stage = 0;

    bool Next() {
      const RacerOptions& options = *launch.options;
      switch (stage) {
        case 0:
          // The publisher's SDK comes first: the whole-run container binds its remote values.
          Engine::Sdk::InstallPublisherSdk(world, {launch.dataDir});
          Game::Services::RemoteKeys::DeclareIn(world.System<Engine::Sdk::RemoteConfig>());
          Engine::Sdk::InstallRemoteConfig(world, {launch.dataDir, options.remote});
          game = std::make_unique<Game::GameInstall>(world, Game::GameBootOptions{launch.contentDir, options.level});
          ++stage;
          return true;
        case 1:
          if (game->Step()) return true;
          game.reset();
          if (options.daily)
            world.System<Game::Daily::DailyRaces>().StartWith(
                options.dailyDate ? *Game::Daily::ParseDate(*options.dailyDate) : Game::Daily::LocalToday());
          Game::InstallDebugTools(world);
          if (!options.console.empty()) {
            std::vector<std::pair<std::string, double>> presses;
            for (const ConsolePress& press : options.console) presses.emplace_back(press.label, press.seconds);
            Engine::Console::ScheduleConsolePresses(world, presses);
          }
          ++stage;
          return true;
        case 2:
          OpenAudio(world, options);
          ++stage;
          return true;
        case 3: {
          Game::Audio::GameAudio& gameAudio = Game::Audio::InstallGameAudio(world, launch.contentDir);
          if (options.audioWithout) gameAudio.SilenceOneShot(*options.audioWithout);
          ++stage;
          return true;
        }
        case 4:
          Game::Scenes::BuildGameOverlay(world);
          Game::InstallCrashFeel(world);
          AddDemoSceneIfAsked(world, options);
          InstallBot(world, options, launch.contentDir);
          ++stage;
          return false;
        default:
          return false;
      }
    }
  };
  auto steps = std::make_shared<Steps>(Steps{world, launch, nullptr});
  return [steps] { return steps->Next(); };
}

void InstallGameInto(Engine::World& world, const GameLaunch& launch) {
  const std::function<bool()> next = GameInstallSteps(world, launch);
  while (next()) {
  }
}

void StartGameIn(Engine::World& world, const GameLaunch& launch) {
  if (!Game::StartGame(world, launch.options->level))
    throw std::runtime_error("the first scene of the build list could not be loaded");
}

std::vector<std::string> ValidateGameContent(const std::filesystem::path& contentDir) {
  // Each file on its own first, so that one run lists every problem.
  std::vector<std::string> problems = Game::Scenes::CheckGameContent(contentDir);
  try {
    Game::Settings::Game::ReadHumanBotSettings((contentDir / kHumanBotSettingsFile).string());
  } catch (const std::exception& e) {
    problems.push_back(e.what());
  }
  if (!problems.empty()) return problems;
  // Then the whole install into a throwaway world, for what only the install sees.
  Engine::WorldConfig config;
  Engine::World world(config);
  try {
    Game::InstallGame(world, {contentDir, std::nullopt});
  } catch (const std::exception& e) {
    return {e.what()};
  }
  return {};
}

bool IsContentError(const std::exception& error) {
  return dynamic_cast<const Game::Settings::ContentError*>(&error) != nullptr;
}

#ifdef RACER_HAS_WINDOW
bool PrepareGameWindow(Engine::World& world) {
  // The fonts, then the renderer's built-in sprites one at a time, then the renderer (which
  // copies them into its atlas): each takes a while, so each is a step of its own.
  if (!world.FindSystem<Engine::FontSystem>()) {
    world.System<Engine::FontSystem>();
    return true;
  }
  if (Engine::SpriteAtlas::DrawNextBuiltInAhead()) return true;
  world.System<Engine::GlRenderer>();
  return false;
}

int RunGameWindow(Engine::World& world, const GameLaunch& launch, const RunObserver& observer) {
  const RacerOptions& options = *launch.options;
  Engine::WindowedRunOptions run;
  if (options.window) {
    run.window.width = options.window->width;
    run.window.height = options.window->height;
  }
  for (const ScreenshotRequest& shot : options.screenshots) run.screenshots.push_back({shot.path, shot.seconds});
  run.screenshotFailedCode = kExitOutputFailed;
  run.maxGameSeconds = options.seconds;
  if (options.dtGiven) run.fixedFrameSeconds = static_cast<float>(options.dt);
  // The page's loop outlives this call in the browser: the lambda holds only what the run
  // object keeps alive (the options and the observer).
  run.finished = [&options, &observer](Engine::World& w) {
    return UntilReached(options, observer) || FramesReached(options, w);
  };
  if (ReplayRecorder* recorder = kReplaysInThisBuild ? launch.recorder : nullptr) {
    run.afterFrame = [recorder](Engine::World& w) { recorder->CaptureFrame(w); };
    run.keyPressed = [recorder, &world, &options, dataDir = launch.dataDir](Engine::WindowKey key) {
      if (key == Engine::WindowKey::ConsoleToggle) recorder->NoteConsoleKey(world);
      if (key == Engine::WindowKey::SaveReplay && options.dev)
        SaveReplayIntoDataFolder(recorder->Recording(), dataDir, world.GetLog());
    };
  }
#ifndef __EMSCRIPTEN__
  if (VideoOut* video = launch.video) {
    run.frameOut = [video](const std::vector<uint8_t>& rgba, int width, int height) {
      return video->Write(rgba, width, height);
    };
    run.frameFailedCode = kExitOutputFailed;
  }
#endif
  if (options.noSceneDraw)
    if (auto* renderer = world.FindSystem<Engine::GlRenderer>()) renderer->SetSceneDrawn(false);
  const int windowCode = Engine::RunWindowed(world, run);
#ifdef __EMSCRIPTEN__
  return windowCode;  // the page runs the frames from here on
#else
  if (windowCode != 0 && !world.QuitRequested()) return windowCode;  // no window, or a screenshot failed
  const int code = RunEndCode(options, observer, world);
  PrintSummary(world, observer);
  return code;
#endif
}
#else
bool PrepareGameWindow(Engine::World&) { return false; }
int RunGameWindow(Engine::World&, const GameLaunch&, const RunObserver&) { return kExitUsage; }
#endif

}  // namespace Racer
