// The daily race in the whole game, headless on the real content with the careful bot: it is
// raced like a level but leaves the level flow as it was (the stored level, the reward
// progress, the finished-race record, the levels' analytics and the rate prompt), reports
// its own event, keeps its best, streak and ghost (and a week of daily ghosts only), and
// CONTINUE goes on with the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/storage/memory_stored_settings.h"
#include "engine/storage/record_store.h"
#include "engine/trace/trace.h"
#include "engine/ui/rect_transform.h"
#include "game/boot/game_boot.h"
#include "game/cars/careful_bot.h"
#include "game/daily/daily_race.h"
#include "game/daily/daily_track.h"
#include "game/garage/garage_panel.h"
#include "game/managers/finished_race.h"
#include "game/managers/levels_manager.h"
#include "game/scenes/overlay_screen.h"
#include "game/ui/settings_panel.h"
#include "game/ui/tap_to_continue_bot.h"
#include "game/views/collect_progress_view.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Daily {
namespace {

using nlohmann::json;
using Views::CollectProgressView;
constexpr float kFrame = 1.f / 60.f;

struct DailyRun {
  explicit DailyRun(const Engine::StoredValues& stored) {
    log->SetCapture(true);
    Engine::WorldConfig config;
    config.log = log;
    config.trace = trace;
    config.storedSettings = std::make_shared<Engine::MemoryStoredSettings>(stored);
    world = std::make_unique<Engine::World>(config);
    InstallGame(*world, {.contentDir = Engine::Testing::kContent});
    // The settings button over every screen, as the game has it: its press claim and the
    // daily screens' stand side by side.
    Scenes::BuildGameOverlay(*world);
    TapOn();
  }
  void TapOn() { world->GetInput().SetFeed(UI::MakeTapToContinueFeed(*world, MakeCarefulBotFeed(*world))); }
  // The bot stops: the racing thumb lifts, then a finger taps at the point.
  void TapAt(glm::vec2 at) {
    world->GetInput().SetFeed([frame = 0, at](Engine::Input& input) mutable {
      if (frame == 2 && input.PointerHeld()) input.PushPointer(false, input.PointerPosition());
      if (frame == 5) input.PushPointer(true, at);
      if (frame == 8) input.PushPointer(false, at);
      ++frame;
    });
  }
  template <class Done>
  bool PlayUntil(Done done, int maxSeconds = 400) {
    for (int i = 0; i < maxSeconds * 60; ++i) {
      if (done()) return true;
      world->Step(kFrame);
    }
    return done();
  }
  bool PlayUntilLevelLoaded(int level) {
    return PlayUntil([&] {
      for (const json& s : Rows("signal", "LevelLoadedSignal"))
        if (s["data"]["LevelNumber"] == level) return true;
      return false;
    });
  }
  std::vector<json> Rows(const std::string& kind, const std::string& name = "") const {
    std::vector<json> out;
    for (const json& record : trace->Records())
      if (record.contains(kind) && (name.empty() || record[kind] == name)) out.push_back(record);
    return out;
  }
  std::vector<std::string> SdkCalls() const {
    std::vector<std::string> calls;
    for (const json& row : Rows("sdk"))
      if (row["sdk"] != "RemoteConfig") calls.push_back(row["sdk"].get<std::string>() + " " + row["args"].dump());
    return calls;
  }
  Engine::StoredSettings& Storage() { return world->Storage(); }
  Managers::LevelsManager& Levels() { return world->ProjectContainer().Resolve<Managers::LevelsManager>(); }
  // The screens of the UI scene (loaded by the boot).
  DailyRaceScreens& Screens() {
    const auto all = world->FindAll<DailyRaceScreens>();
    if (all.empty()) throw std::runtime_error("the UI scene is not loaded yet");
    return *all.front();
  }
  bool Loaded() const { return !world->FindAll<DailyRaceScreens>().empty(); }

  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::shared_ptr<Engine::TraceSink> trace = std::make_shared<Engine::TraceSink>();
  std::unique_ptr<Engine::World> world;
};

Engine::StoredValues MidGame() {
  Engine::StoredValues values;
  values.ints[Managers::LevelsManager::kCurrentLevelKey] = 4;
  values.floats[CollectProgressView::kCollectProgressKey] = 0.3f;
  return values;
}

TEST(DailyRaceFlowTest, ARaceOfTheDayLeavesTheLevelFlowAsItWasAndContinueGoesOnWithIt) {
  DailyRun run(MidGame());
  const CalendarDate date = *ParseDate("2027-01-02");
  run.world->System<DailyRaces>().StartWith(date);
  // Ghosts of other tracks: a week back and older days' are the old ones, a level's is no daily's.
  for (const char* name : {"Daily-2026-12-26", "Daily-2026-12-27", "Level3Scene"})
    ASSERT_TRUE(run.world->Records().Write(name, "kept from before"));
  StartGame(*run.world);
  ASSERT_TRUE(run.PlayUntil([&] { return !run.Rows("signal", "LevelCompletedSignal").empty(); }));

  // Announced as level 0, raced to the end by three cars, nothing stored for the levels.
  EXPECT_EQ(run.Rows("signal", "LevelLoadedSignal").front()["data"]["LevelNumber"], 0);
  EXPECT_EQ(run.Rows("signal", "LevelCompletedSignal").front()["data"]["LevelNumber"], 0);
  EXPECT_EQ(run.Rows("signal", "LevelCompletedSignal").front()["data"]["LeadersList"].size(), 3u);
  EXPECT_TRUE(run.Levels().IsDailyRace());
  EXPECT_EQ(run.Levels().LevelNumber(), 4);
  EXPECT_EQ(run.Storage().GetInt(Managers::LevelsManager::kCurrentLevelKey, 0), 4);
  EXPECT_FLOAT_EQ(run.Storage().GetFloat(CollectProgressView::kCollectProgressKey, -1.f), 0.3f);
  EXPECT_FALSE(run.Storage().HasKey(Managers::FinishedRace::kFinishedKey));
  // Its own event and none of the levels' calls (no level start or end, no chunks, no prompt).
  const std::vector<std::string> calls = run.SdkCalls();
  ASSERT_EQ(calls.size(), 1u) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls[0].rfind("ReportCustomEvent [\"Daily Race Finished\",\"2027-01-02: ", 0), 0u) << calls[0];

  // Its best, its streak and its ghost.
  const int64_t day = DayNumber(date);
  const std::optional<float> best = StoredBest(run.Storage(), day);
  ASSERT_TRUE(best);
  EXPECT_GT(*best, 20.f);
  EXPECT_EQ(StoredStreak(run.Storage()), (Streak{day, 1}));
  EXPECT_EQ(run.Screens().LastShareLine(), ShareLine(date, *best));
  ASSERT_TRUE(run.PlayUntil([&] { return run.Screens().FinishShown(); }, 5));
  EXPECT_TRUE(run.world->Records().Read(DailyTrackName(date)).has_value()) << "the day's ghost is kept";
  EXPECT_EQ(run.world->Records().List(),
            (std::vector<std::string>{"Daily-2026-12-27", DailyTrackName(date), "Level3Scene"}))
      << "the ghost of seven days before is removed at the finish";

  // CONTINUE (the bot taps it): the stored level, announced and reported as usual.
  ASSERT_TRUE(run.PlayUntilLevelLoaded(4));
  EXPECT_FALSE(run.Levels().IsDailyRace());
  EXPECT_FALSE(run.Screens().FinishShown());
  EXPECT_EQ(run.SdkCalls().back(), "ReportLevelStarted [4]");
  EXPECT_TRUE(run.Rows("signal", "ContinueSignal").empty()) << "the level screens saw no tap";
  for (const std::string& line : run.log->Lines()) EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
}

// From a level's finish screen: the button's press is the button's (the screen under it does
// not continue), today's race follows, and CONTINUE goes on where the level flow stood: the
// next level, the finished race's reward progress stored as a start after it would.
TEST(DailyRaceFlowTest, TheButtonOnTheFinishScreenStartsTodaysRaceAndContinueGoesToTheNextLevel) {
  Engine::StoredValues stored;
  stored.ints[Managers::LevelsManager::kCurrentLevelKey] = 3;
  DailyRun run(stored);
  StartGame(*run.world);
  ASSERT_TRUE(run.PlayUntil([&] { return run.Loaded() && run.Screens().ButtonShown(); }));
  EXPECT_TRUE(run.Rows("signal", "ContinueSignal").empty());
  // Both claims stand: the button's and the settings button's.
  const glm::vec2 at = *run.Screens().TapPointOf(run.Screens().button);
  const auto* settings = run.world->FindFirstActive<UI::SettingsPanel>();
  ASSERT_NE(settings, nullptr);
  const std::optional<glm::vec2> gear = run.Screens().TapPointOf(settings->button);
  ASSERT_TRUE(gear);
  const Engine::Input& input = run.world->GetInput();
  EXPECT_TRUE(input.WouldClaim(at));
  EXPECT_TRUE(input.WouldClaim(*gear));
  EXPECT_FALSE(input.WouldClaim(input.ScreenSize() * 0.5f)) << "the finish screen's own taps stay its own";
  run.TapAt(at);
  ASSERT_TRUE(run.PlayUntilLevelLoaded(0));
  EXPECT_TRUE(run.Rows("signal", "ContinueSignal").empty()) << "the finish screen saw the button's tap";
  EXPECT_TRUE(run.Levels().IsDailyRace());
  EXPECT_EQ(run.Storage().GetInt(Managers::LevelsManager::kCurrentLevelKey, 0), 3);
  EXPECT_EQ(run.world->System<DailyRaces>().Date(), LocalToday());

  run.TapOn();
  ASSERT_TRUE(run.PlayUntilLevelLoaded(4));
  EXPECT_EQ(run.Rows("signal", "LevelCompletedSignal").size(), 2u);
  EXPECT_EQ(run.Storage().GetInt(Managers::LevelsManager::kCurrentLevelKey, 0), 4);
  EXPECT_GT(run.Storage().GetFloat(CollectProgressView::kCollectProgressKey, 0.f), 0.f)
      << "level 3's finish earned its reward progress";
  // The levels' calls are level 3's and level 4's start; the daily race's is its event.
  std::vector<std::string> calls = run.SdkCalls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("ReportCustomEvent [\"Daily", 0) == 0; }),
            1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReportLevelCompleted [3,0]"), 1);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("ReportLevelCompleted [0", 0) == 0; }),
            0);
}

// The open garage lies above the button and takes every press: a tap where the button shows
// under it is the garage's (it closes it), not the daily race's.
TEST(DailyRaceFlowTest, ATapTheOpenGarageTakesNeverStartsTheDailyRace) {
  Engine::StoredValues stored;
  stored.ints[Managers::LevelsManager::kCurrentLevelKey] = 3;
  DailyRun run(stored);
  StartGame(*run.world);
  ASSERT_TRUE(run.PlayUntil([&] { return run.Loaded() && run.Screens().ButtonShown(); }));
  const glm::vec2 at = *run.Screens().TapPointOf(run.Screens().button);
  auto garages = run.world->FindAll<Garage::GaragePanel>();
  ASSERT_EQ(garages.size(), 1u);
  Garage::GaragePanel& garage = *garages.front();
  garage.Open();
  run.TapAt(at);
  for (int i = 0; i < 60; ++i) run.world->Step(kFrame);
  EXPECT_FALSE(garage.IsOpen()) << "the tap beside the garage's box closes it";
  EXPECT_FALSE(run.Levels().IsDailyRace());
  EXPECT_TRUE(run.Rows("signal", "ContinueSignal").empty());
}

}  // namespace
}  // namespace TessarinFramework::Game::Daily
