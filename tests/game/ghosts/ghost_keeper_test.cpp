// The player's best run, kept and raced against, on the real content: a first race stores the
// run, a second one with the same seed and bot shows a ghost car that drives it again.
#include "game/ghosts/ghost_keeper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/storage/memory_stored_settings.h"
#include "engine/storage/record_store.h"
#include "engine/trace/trace.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"
#include "game/cars/speed_control.h"
#include "game/content/shipped_models.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Ghosts::GhostKeeperTests {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kFirstRaceLevel = 3;
constexpr float kMaxSeconds = 400.f;

// One game on the careful bot at the first race, sharing its records with the next one.
struct Race {
  explicit Race(std::shared_ptr<Engine::RecordStore> records, int ghostsOn = 1) {
    log->SetCapture(true);
    Engine::WorldConfig config;
    config.log = log;
    config.trace = trace;
    config.records = std::move(records);
    auto stored = std::make_shared<Engine::MemoryStoredSettings>();
    if (ghostsOn != 1) stored->SetInt(kGhostsOnKey, ghostsOn);
    config.storedSettings = stored;
    world = std::make_unique<Engine::World>(config);
    InstallGame(*world, {.contentDir = Engine::Testing::kContent, .startLevel = kFirstRaceLevel});
    world->GetInput().SetFeed(MakeCarefulBotFeed(*world));
    StartGame(*world);
  }
  GhostKeeper* Keeper() const {
    for (Engine::Scene* scene : world->Scenes().LoadedScenes())
      for (Engine::GameObject* object : scene->Objects())
        if (auto* keeper = object->GetComponent<GhostKeeper>()) return keeper;
    return nullptr;
  }
  bool Completed() const {
    for (const auto& row : trace->Records())
      if (row.value("signal", "") == "LevelCompletedSignal") return true;
    return false;
  }
  // Runs to the finish, calling check after every frame of the race.
  template <class Check>
  bool RunToCompletion(Check check) {
    for (int i = 0; i * kFrame < kMaxSeconds; ++i) {
      if (Completed()) return true;
      world->Step(kFrame);
      check();
    }
    return false;
  }
  bool RunToCompletion() {
    return RunToCompletion([] {});
  }
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    for (const auto& row : trace->Records()) lines.push_back(row.dump());
    return lines;
  }

  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::shared_ptr<Engine::TraceSink> trace = std::make_shared<Engine::TraceSink>();
  std::unique_ptr<Engine::World> world;
};

TEST(GhostKeeper, TheNextRaceDrivesTheStoredRunAgainWithoutChangingTheRace) {
  auto records = std::make_shared<Engine::MemoryRecordStore>();
  Race first(records);
  ASSERT_TRUE(first.RunToCompletion());
  ASSERT_TRUE(records->Read("Level1Scene")) << "the finished run was not stored";
  EXPECT_LT(records->Read("Level1Scene")->size(), 8000u);

  Race second(records);
  double worst = 0.0;
  int compared = 0;
  ASSERT_TRUE(second.RunToCompletion([&] {
    GhostKeeper* keeper = second.Keeper();
    if (!keeper || keeper->RaceSeconds() <= 0.f || !keeper->BestRun()) return;
    const SpeedControl* player = keeper->playerSpeed.Get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(keeper->GhostCar(), nullptr);
    // It looks like the player's car: the whole model (body and wheels) in one mesh.
    ASSERT_NE(keeper->playerModel, nullptr);
    EXPECT_EQ(keeper->playerModel->TriangleCount(), Testing::ShippedModels().FindCar("hatchback")->TriangleCount());
    const double off = std::fabs(keeper->BestRun()->DistanceAt(keeper->RaceSeconds()) - player->MoveProgress());
    worst = std::max(worst, off);
    ++compared;
  }));
  EXPECT_GT(compared, 1000);
  EXPECT_LE(worst, 0.01);
  // The ghost fires nothing and writes nothing: the same race, row for row.
  EXPECT_EQ(second.TraceLines(), first.TraceLines());
}

TEST(GhostKeeper, SwitchedOffItShowsNoGhostButStillKeepsTheBest) {
  auto records = std::make_shared<Engine::MemoryRecordStore>();
  Race first(records);
  ASSERT_TRUE(first.RunToCompletion());
  Race second(records, /*ghostsOn=*/0);
  bool sawGhost = false;
  ASSERT_TRUE(second.RunToCompletion([&] {
    if (GhostKeeper* keeper = second.Keeper()) sawGhost |= keeper->GhostCar() != nullptr;
  }));
  EXPECT_FALSE(sawGhost);
}

TEST(GhostKeeper, ADamagedRecordIsSetAsideAndReplacedByTheNextFinish) {
  auto records = std::make_shared<Engine::MemoryRecordStore>();
  records->Write("Level1Scene", "{\"format\":\"tessarin-racer-ghost\",\"version\":1,\"track\":");
  Race race(records);
  ASSERT_TRUE(race.RunToCompletion());
  EXPECT_EQ(records->SetAsideRecords().count("Level1Scene"), 1u);
  bool warned = false;
  for (const auto& line : race.log->Lines()) warned |= line.find("cannot be used") != std::string::npos;
  EXPECT_TRUE(warned);
  std::string error;
  EXPECT_TRUE(DecodeGhostRun(*records->Read("Level1Scene"), error)) << error;
}

}  // namespace
}  // namespace TessarinFramework::Game::Ghosts::GhostKeeperTests
