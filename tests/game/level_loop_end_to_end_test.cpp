// The whole level loop on the real content, headless, with one data folder: the game boots,
// the careful bot plays level after level (the first-car and first-track presentations, two
// races with their finish and reward-progress screens, the car-building workshop and its
// showcase), the run stops; a second run on the same folder continues at the stored level
// with the stored reward progress, and its race fills the first reward to its reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/storage/file_stored_settings.h"
#include "engine/storage/temp_folder.h"
#include "engine/trace/trace.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"
#include "game/managers/levels_manager.h"
#include "game/ui/tap_to_continue_bot.h"
#include "game/views/collect_progress_view.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::LevelLoopEndToEndTests {
namespace {

using nlohmann::json;
using Views::CollectProgressView;

using Engine::Testing::kContent;
constexpr float kFrame = 1.f / 60.f;

// One run of the game on a data folder, driven by the careful bot that taps on.
struct BotRun {
  explicit BotRun(const std::filesystem::path& folder) {
    log->SetCapture(true);
    Engine::WorldConfig config;
    config.log = log;
    config.trace = trace;
    config.storedSettings = std::make_shared<Engine::FileStoredSettings>(folder / "prefs.json", *log);
    world = std::make_unique<Engine::World>(config);
    InstallGame(*world, {.contentDir = kContent});
    world->GetInput().SetFeed(UI::MakeTapToContinueFeed(*world, MakeCarefulBotFeed(*world)));
    StartGame(*world);
  }
  // Steps until the level manager has announced level `level` (false if it never did).
  bool PlayUntilLevelLoaded(int level, int maxSeconds = 900) {
    for (int i = 0; i < maxSeconds * 60; ++i) {
      for (const json& s : Signals("LevelLoadedSignal"))
        if (s["data"]["LevelNumber"] == level) return true;
      world->Step(kFrame);
    }
    return false;
  }
  bool PlayUntil(const std::string& signal, int count, int maxSeconds = 900) {
    for (int i = 0; i < maxSeconds * 60 && static_cast<int>(Signals(signal).size()) < count; ++i) world->Step(kFrame);
    return static_cast<int>(Signals(signal).size()) >= count;
  }
  std::vector<json> Signals(const std::string& name = "") const {
    std::vector<json> out;
    for (const json& record : trace->Records())
      if (record.contains("signal") && (name.empty() || record["signal"] == name)) out.push_back(record);
    return out;
  }
  Managers::LevelsManager& Levels() { return world->ProjectContainer().Resolve<Managers::LevelsManager>(); }
  CollectProgressView& Progress() { return *world->FindAll<CollectProgressView>().front(); }

  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::shared_ptr<Engine::TraceSink> trace = std::make_shared<Engine::TraceSink>();
  std::unique_ptr<Engine::World> world;
};

// The continues of a run as "finish"/"progress"/"next" (IsFinish, IsCollectProgress).
std::vector<std::string> Continues(const BotRun& run) {
  std::vector<std::string> out;
  for (const json& s : run.Signals("ContinueSignal"))
    out.push_back(s["data"]["IsFinish"] ? (s["data"]["IsCollectProgress"] ? "finish+next" : "finish") : "next");
  return out;
}

TEST(LevelLoopEndToEndTest, TheBotPlaysOnAndASecondRunContinuesWhereTheFirstStopped) {
  Engine::Testing::TempFolder folder;
  {
    BotRun first(folder.Path());
    // The level the new player meets, in order, and the scene each is.
    const std::vector<std::string> scenes = {"FirstCarScene", "FirstTrackScene",       "Level1Scene",
                                             "Level2Scene",   "CreatorCharacterScene", "Level3Scene"};
    for (int level = 1; level <= static_cast<int>(scenes.size()); ++level) {
      SCOPED_TRACE(::testing::Message() << "level " << level);
      ASSERT_TRUE(first.PlayUntilLevelLoaded(level));
      EXPECT_EQ(first.Levels().PrevLevelScene(), scenes[level - 1]);
      EXPECT_EQ(first.world->Storage().GetInt(Managers::LevelsManager::kCurrentLevelKey, 0), level);
    }
    EXPECT_EQ(first.Signals("LevelCompletedSignal").size(), 2u) << "two races were finished";
    EXPECT_EQ(first.Signals("CarBuildSignal").size(), 3u) << "three presentations started";
    EXPECT_EQ(first.Signals("CarBuildedSignal").size(), 1u) << "one car was built";
    // OK, OK, a race's finish and progress screens twice, the showcase.
    EXPECT_EQ(Continues(first), (std::vector<std::string>{"next", "next", "finish", "next", "finish", "next", "next"}));
    // Each race filled a third of the first reward's bar.
    EXPECT_FALSE(first.world->Storage().HasKey(CollectProgressView::kProgressIndexKey));
    EXPECT_NEAR(first.world->Storage().GetFloat(CollectProgressView::kCollectProgressKey, 0.f), 0.666f, 1e-4f);
    for (const std::string& line : first.log->Lines()) EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
  }

  BotRun second(folder.Path());
  ASSERT_TRUE(second.PlayUntilLevelLoaded(6));
  EXPECT_EQ(second.Signals("LevelLoadedSignal").size(), 1u) << "the stored level is the first loaded";
  EXPECT_EQ(second.Levels().PrevLevelScene(), "Level3Scene");
  EXPECT_EQ(second.Progress().CurrentGroup(), 1);
  EXPECT_NEAR(second.Progress().Fill(), 0.666f, 1e-4f);

  // The third race completes the first reward: revealed, and the second group begins.
  ASSERT_TRUE(second.PlayUntilLevelLoaded(7));
  EXPECT_EQ(second.world->Storage().GetInt(CollectProgressView::kProgressIndexKey, 0), 2);
  EXPECT_EQ(second.world->Storage().GetFloat(CollectProgressView::kCollectProgressKey, -1.f), 0.f);
  EXPECT_EQ(second.Progress().CurrentGroup(), 2);
  EXPECT_EQ(Continues(second), (std::vector<std::string>{"finish", "next"}));
}

}  // namespace
}  // namespace TessarinFramework::Game::LevelLoopEndToEndTests
