#include "fuzz/fuzz_entries.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/replay.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/log/log.h"
#include "engine/model/model.h"
#include "engine/sdk/remote_config.h"
#include "engine/storage/file_stored_settings.h"
#include "engine/storage/memory_stored_settings.h"
#include "game/boot/game_boot.h"
#include "game/content/build_list_file.h"
#include "game/content/content_error.h"
#include "game/content/game_settings_asset.h"
#include "game/content/level_check.h"
#include "game/content/level_file.h"
#include "game/content/model_library.h"
#include "game/content/rewards_file.h"
#include "game/content/scene_management_asset.h"
#include "game/content/ui_settings_asset.h"
#include "game/scenes/level_builder.h"
#include "game/services/ab_test_service.h"
#include "game/services/remote_keys.h"
#include "game/signals/circle_complete_signal.h"
#include "game/signals/race_start_signal.h"

namespace Racer::Fuzz {

namespace {

namespace Game = TessarinFramework::Game;
using Game::Settings::ContentError;

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Ends the run as a finding: the reader let something through that it must not.
[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz entry: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A log that drops everything below an error and remembers the errors, so an entry can
// tell a reader's clean refusal (a warning) from a failure inside the game.
struct QuietLog {
  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::vector<std::string> errors;

  QuietLog() {
    log->SetSink([this](Engine::LogLevel level, std::string_view tag, std::string_view message) {
      if (level >= Engine::LogLevel::Error) errors.push_back(std::string(tag) + ": " + std::string(message));
    });
  }
};

// A folder of this process's own for the readers that take a file.
const std::filesystem::path& ScratchFolder() {
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("racer-fuzz-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Broken("cannot write the scratch file " + file.string());
}

// Writes the input where a content reader reads it and runs the reader on that file, as the
// game does at start-up; a ContentError is the reader's proper refusal.
template <class Read>
FuzzOutcome ReadContent(const uint8_t* data, size_t size, const char* fileName, Read&& read) {
  const std::filesystem::path file = ScratchFolder() / fileName;
  WriteFile(file, data, size);
  try {
    read(file);
  } catch (const ContentError&) {
    return FuzzOutcome::Refused;
  }
  return FuzzOutcome::Accepted;
}

FuzzOutcome GameSettingsFile(const uint8_t* data, size_t size) {
  return ReadContent(data, size, "GameSettings.json", [](const std::filesystem::path& file) {
    (void)Game::Settings::GameSettingsAsset::LoadFromFile(file);
  });
}

FuzzOutcome UISettingsFile(const uint8_t* data, size_t size) {
  return ReadContent(data, size, "UISettings.json", [](const std::filesystem::path& file) {
    (void)Game::Settings::UISettingsAsset::LoadFromFile(file);
  });
}

FuzzOutcome SceneManagementSettingsFile(const uint8_t* data, size_t size) {
  return ReadContent(data, size, "SceneManagementSettings.json", [](const std::filesystem::path& file) {
    (void)Game::Settings::SceneManagementAsset::LoadFromFile(file);
  });
}

FuzzOutcome BuildListFile(const uint8_t* data, size_t size) {
  return ReadContent(data, size, "build_list.json",
                     [](const std::filesystem::path& file) { (void)Game::Scenes::BuildListFile::LoadFromFile(file); });
}

FuzzOutcome RewardsFile(const uint8_t* data, size_t size) {
  return ReadContent(data, size, "rewards.json",
                     [](const std::filesystem::path& file) { (void)Game::Scenes::RewardsFile::LoadFromFile(file); });
}

// The shipped models, read once.
const Game::Scenes::ModelLibrary& ShippedModels() {
  static const Game::Scenes::ModelLibrary library =
      Game::Scenes::ModelLibrary::LoadFromFolder(std::filesystem::path(RACER_CONTENT_DIR) / "models");
  return library;
}

// Follows a race through the signals: its start, and the laps of the player's car.
struct RaceWatch {
  explicit RaceWatch(Engine::Di::SignalBus& bus) : bus(bus) {
    bus.Subscribe<Game::Signals::RaceStartSignal>(*this, &RaceWatch::Started);
    bus.Subscribe(*this, &RaceWatch::Lap);
  }
  ~RaceWatch() { bus.UnsubscribeAll(this); }
  RaceWatch(const RaceWatch&) = delete;
  RaceWatch& operator=(const RaceWatch&) = delete;

  void Started() { started = true; }
  // The first crossing of the line begins lap 1; the next one ends it.
  void Lap(const Game::Signals::CircleCompleteSignal& signal) {
    if (signal.IsPlayer() && signal.Number() >= 2) lapped = true;
  }

  Engine::Di::SignalBus& bus;
  bool started = false;
  bool lapped = false;
};

// How long an accepted level is raced: until the player's car has driven a lap, or this much
// game time (a race of the shipped levels with the hold bot laps within 40 s), or this much
// wall time, whichever comes first.
constexpr float kRaceSeconds = 150.f;
constexpr auto kRaceWallTime = std::chrono::seconds(20);

// A level that passes every check is built in a world with the game installed and raced
// with the hold bot (the finger always down, so the car fails turns, is put back, and laps):
// whatever the checks let through must build and race without an error.
FuzzOutcome BuildAndRace(const Game::Scenes::LevelFile& level) {
  QuietLog quiet;
  Engine::WorldConfig config;
  config.log = quiet.log;
  config.storedSettings = std::make_shared<Engine::MemoryStoredSettings>();
  Engine::World world(std::move(config));
  Game::InstallGame(world, {.contentDir = RACER_CONTENT_DIR});
  const std::string name = "FuzzLevelScene";
  Engine::SceneManager& scenes = world.Scenes();
  scenes.RegisterBuilder(
      name, [&level](Engine::Scene& scene) { Game::Scenes::BuildLevelScene(scene, level, ShippedModels()); });
  auto list = scenes.BuildList();
  list.push_back(name);
  scenes.SetBuildList(std::move(list));
  Engine::SceneOperationPtr load = scenes.LoadAsync(name);
  constexpr float kFrame = 1.f / 60.f;
  for (int frame = 0; frame < 10 && !load->IsDone(); ++frame) world.Step(kFrame);
  if (!load->IsDone()) Broken("an accepted level did not load in 10 frames");
  for (const auto& car : level.cars)
    if (!world.FindObjectByName(car.name)) Broken("an accepted level loaded without its car " + car.name);
  RaceWatch race(world.ProjectContainer().Resolve<Engine::Di::SignalBus>());
  world.GetInput().SetFeed([](Engine::Input& input) {
    if (!input.PointerHeld()) input.PushPointer(true, input.ScreenSize() * 0.5f);
  });
  const auto wallLimit = std::chrono::steady_clock::now() + kRaceWallTime;
  for (int frame = 0; frame < static_cast<int>(kRaceSeconds / kFrame) && !race.lapped; ++frame) {
    world.Step(kFrame);
    if (frame % 600 == 0 && std::chrono::steady_clock::now() > wallLimit) break;
  }
  if (!quiet.errors.empty()) Broken("an accepted level failed to build or race: " + quiet.errors.front());
  return race.started && race.lapped ? FuzzOutcome::Raced : FuzzOutcome::Accepted;
}

FuzzOutcome LevelFile(const uint8_t* data, size_t size) {
  const std::filesystem::path file = ScratchFolder() / "FuzzLevelScene.json";
  WriteFile(file, data, size);
  Game::Scenes::LevelFile level;
  try {
    static const auto settings = Game::LoadGameSettings(RACER_CONTENT_DIR);
    level = Game::Scenes::LoadLevel(file, {&settings.game.carsSettings, &settings.game.aiSettings, &ShippedModels()});
  } catch (const ContentError&) {
    return FuzzOutcome::Refused;
  }
  return BuildAndRace(level);
}

// The stored settings file: read (a damaged one is set aside), written back, and read again,
// which must give the same values.
FuzzOutcome PrefsFile(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = ScratchFolder() / "prefs";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "prefs.json";
  WriteFile(file, data, size);
  Engine::Log log;
  log.SetSink([](Engine::LogLevel, std::string_view, std::string_view) {});
  Engine::StoredValues saved;
  {
    Engine::FileStoredSettings settings(file, log);
    settings.SetInt("FuzzWrites", settings.GetInt("FuzzWrites") + 1);
    if (settings.WritePending()) Broken("the settings could not be written back");
    saved = settings.Values();
  }
  Engine::FileStoredSettings reread(file, log);
  // A file the game wrote is never set aside, so this also catches a write the reader refuses.
  if (!(reread.Values() == saved)) Broken("stored settings read back differ from those written");
  return FuzzOutcome::Accepted;
}

FuzzOutcome InputScript(const uint8_t* data, size_t size) {
  const auto parsed = ParseInputScript(Text(data, size), "input.json");
  const auto* events = std::get_if<std::vector<PointerEvent>>(&parsed);
  if (!events) return FuzzOutcome::Refused;
  const bool sorted = std::is_sorted(events->begin(), events->end(),
                                     [](const PointerEvent& a, const PointerEvent& b) { return a.time < b.time; });
  if (!sorted) Broken("input script events are not in time order");
  return FuzzOutcome::Accepted;
}

FuzzOutcome RemoteConfigFile(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = ScratchFolder() / "remote";
  std::filesystem::create_directories(folder);
  WriteFile(folder / Engine::Sdk::kRemoteConfigFileName, data, size);
  static QuietLog quiet;
  static Engine::World world([] {
    Engine::WorldConfig config;
    config.log = quiet.log;
    return config;
  }());
  Engine::Sdk::RemoteConfig remote(world);
  Game::Services::RemoteKeys::DeclareIn(remote);
  (void)remote.Configure({.dataDir = folder, .overrides = {}});
  // The game reads the car record out of whatever text was served.
  try {
    (void)Game::Services::ParseRemoteCarData(remote.Get(Game::Services::RemoteKeys::CarData));
  } catch (const ContentError&) {
    return FuzzOutcome::Refused;
  }
  return FuzzOutcome::Accepted;
}

// A replay file: refused with one line, or decoded. Almost every mutation breaks the checksum,
// so the same text is read again with its checksum made to match: the checks behind it are
// fuzzed too.
FuzzOutcome ReplayFile(const uint8_t* data, size_t size) {
  const std::string text = Text(data, size);
  const bool accepted = !std::holds_alternative<std::string>(DecodeReplay(text, "replay.json"));
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return accepted ? FuzzOutcome::Accepted : FuzzOutcome::Refused;
  doc["checksum"] = ReplayChecksum(doc);
  (void)DecodeReplay(doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "replay.json");
  return accepted ? FuzzOutcome::Accepted : FuzzOutcome::Refused;
}

FuzzOutcome CarDataText(const uint8_t* data, size_t size) {
  try {
    (void)Game::Services::ParseRemoteCarData(Text(data, size));
  } catch (const ContentError&) {
    return FuzzOutcome::Refused;
  }
  return FuzzOutcome::Accepted;
}

// A model file: refused with a reason, or read into parts whose meshes are whole.
FuzzOutcome ModelFile(const uint8_t* data, size_t size) {
  const Engine::ModelLoad load = Engine::LoadGltfModel(std::span<const uint8_t>(data, size), "fuzz");
  if (!load.model) {
    if (load.error.empty()) Broken("a refused model gave no reason");
    return FuzzOutcome::Refused;
  }
  for (const Engine::ModelPart& part : load.model->parts)
    if (!part.mesh || !part.mesh->IsValid()) Broken("an accepted model has a broken mesh in part " + part.name);
  return FuzzOutcome::Accepted;
}

constexpr FuzzTarget kTargets[] = {
    {"game_settings", GameSettingsFile},
    {"ui_settings", UISettingsFile},
    {"scene_management_settings", SceneManagementSettingsFile},
    {"build_list", BuildListFile},
    {"rewards", RewardsFile},
    {"level", LevelFile},
    {"prefs", PrefsFile},
    {"input_script", InputScript},
    {"remote_config", RemoteConfigFile},
    {"car_data", CarDataText},
    {"replay", ReplayFile},
    {"model", ModelFile},
};

}  // namespace

std::span<const FuzzTarget> FuzzTargets() { return kTargets; }

const FuzzTarget* FindFuzzTarget(std::string_view name) {
  for (const FuzzTarget& target : kTargets)
    if (target.name == name) return &target;
  return nullptr;
}

}  // namespace Racer::Fuzz
