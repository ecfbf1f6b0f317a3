#pragma once
// LongPlay: the game played headless with the careful bot, level after level, in this
// process, with the figures that must stay flat however long it is played: resident memory,
// open files, live objects and the size of the analytics log. Used by bench_long_play (300
// levels, figures printed) and by the long-play test (30 levels, checked).
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_link.h"
#include "app/options.h"
#include "app/run_observer.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/file_stored_settings.h"

namespace Racer::LongPlay {

// Levels of the first loop: the level order's 33, which race every track once. Caches and
// pools fill up during it; after it the figures must stay flat.
inline constexpr int kFirstLoopLevels = 33;

struct Figures {
  int level = 0;                      // levels completed so far
  int storedLevel = 0;                // the stored level number the game is at
  std::int64_t residentKb = 0;        // resident memory of this process
  int openFiles = 0;                  // open file descriptors of this process
  std::int64_t liveObjects = 0;       // scene objects alive in the world
  std::uintmax_t analyticsBytes = 0;  // analytics.jsonl and its rotated predecessor
  std::string scene;                  // the active scene: the level just completed
};

inline std::int64_t ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

inline int OpenFiles() {
  DIR* folder = ::opendir("/proc/self/fd");
  if (!folder) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(folder))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(folder);
  return count - 1;  // the listing's own descriptor
}

// One game, started at level 1 with the careful bot, its data in dataDir (fresh each time).
class Game {
 public:
  explicit Game(const std::filesystem::path& dataDir) : dataDir_(dataDir) {
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    auto parsed = ParseOptions({"--headless", "--level", "1", "--bot", "careful", "--data-dir", dataDir_.string()});
    if (auto* error = std::get_if<std::string>(&parsed)) throw std::runtime_error(*error);
    options_ = std::get<RacerOptions>(parsed);
    log_->SetMinLevel(Engine::LogLevel::Error);
    log_->SetCapture(true);
    Engine::WorldConfig config;
    config.headless = true;
    config.log = log_;
    config.storedSettings = std::make_shared<Engine::FileStoredSettings>(dataDir_ / Engine::kSettingsFileName, *log_);
    world_ = std::make_unique<Engine::World>(config);
    world_->AddTraceListener([this](const nlohmann::json& record) { observer_.Observe(record); });
    GameLaunch launch;
    launch.contentDir = RACER_CONTENT_DIR;
    launch.dataDir = dataDir_;
    launch.options = &options_;
    InstallGameInto(*world_, launch);
    StartGameIn(*world_, launch);
  }

  // Plays until one more level is completed; false if none was within maxGameSeconds.
  bool PlayLevel(double maxGameSeconds = 600.0) {
    const int completed = Completed();
    const auto frames = static_cast<long long>(maxGameSeconds / options_.dt);
    for (long long frame = 0; frame < frames; ++frame) {
      world_->Step(static_cast<float>(options_.dt));
      if (Completed() > completed) return true;
    }
    return false;
  }

  int Completed() const { return observer_.Count("LevelCompletedSignal"); }

  Figures Measure() {
    Figures figures;
    figures.level = Completed();
    figures.storedLevel = world_->Storage().GetInt("CurrentLevelNumber", 0);
    if (const Engine::Scene* active = world_->Scenes().GetActiveScene()) figures.scene = active->Name();
    figures.residentKb = ResidentKb();
    figures.openFiles = OpenFiles();
    world_->ForEachObject([&](Engine::GameObject&) {
      ++figures.liveObjects;
      return true;
    });
    for (const char* suffix : {"", ".1"}) {
      std::error_code error;
      const auto size =
          std::filesystem::file_size(dataDir_ / (std::string(Engine::Sdk::kAnalyticsFileName) + suffix), error);
      if (!error) figures.analyticsBytes += size;
    }
    return figures;
  }

  // Rotates the analytics log at this size instead (a short run that still rotates it).
  void SetAnalyticsRotateBytes(std::uintmax_t bytes) {
    world_->System<Engine::Sdk::PublisherSdk>().SetAnalyticsRotateBytes(bytes);
  }
  // Error lines logged so far.
  const std::vector<std::string>& Errors() const { return log_->Lines(); }

 private:
  std::filesystem::path dataDir_;
  RacerOptions options_;
  std::shared_ptr<Engine::Log> log_ = std::make_shared<Engine::Log>();
  RunObserver observer_;
  std::unique_ptr<Engine::World> world_;
};

}  // namespace Racer::LongPlay
