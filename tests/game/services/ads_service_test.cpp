/*
 * Fires game signals at an AdsService and compares the SDK calls that result. AdsWorld builds the
 * whole-run objects and a small scene with the service, listens to the world's trace and collects
 * the records of SDK calls. A test empties that list with Take, fires a signal and takes the list
 * again, so each comparison covers just the calls caused since the last Take. The level comes from
 * two sources, the signal and the level manager, and the tests use different numbers for them to
 * tell which one a report uses.
 */
#include "game/services/ads_service.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/di/context.h"
#include "game/boot/boot_test_world.h"
#include "game/signals/game_signals.h"
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game::Services {
namespace {

using nlohmann::json;
using namespace Signals;
using Settings::Game::GenericSettings;

// The whole-run objects at a stored level, and a scene holding the AdsService.
class AdsWorld {
 public:
  explicit AdsWorld(int storedLevel, std::vector<bool> showAdsAfter = {})
      : world_({"EntryPointScene", "PreparationScene", "UIScene", "Level1Scene", "AdsScene"},
               Settings(std::move(showAdsAfter))) {
    world_.Scenes().RegisterBuilder("AdsScene", [](Engine::Scene& scene) {
      scene.CreateObject("SceneContext").AddComponent<Engine::Di::Context>();
      scene.CreateObject("AdsService").AddComponent<AdsService>();
    });
    // The listener is in place before the scene loads, so calls made during start-up are collected
    // as well; the tests discard them with a first Take.
    world_->AddTraceListener([this](const json& record) {
      if (record.contains("sdk")) calls_.push_back(json::array({record["sdk"], record["args"]}));
    });
    // Stored before the project goes live, so that the level manager finds this level when it
    // starts.
    world_.Storage().SetInt(Managers::LevelsManager::kCurrentLevelKey, storedLevel);
    world_.MakeProjectLive();
    world_.LoadScene("AdsScene");
    service_ = world_->FindFirstActive<AdsService>();
  }

  template <class S>
  void Fire(const S& signal) {
    world_.Bus().Fire(signal);
  }
  // The SDK calls since the last Take, as [name, args] pairs.
  std::vector<json> Take() { return std::exchange(calls_, {}); }
  Testing::BootTestWorld& World() { return world_; }
  AdsService& Service() { return *service_; }

 private:
  static GameSettingsFiles Settings(std::vector<bool> showAdsAfter) {
    GameSettingsFiles files = Testing::MakeSettings();
    // The list's order carries the meaning: the flag for level 1 is entry 0, for level 2 entry 1.
    for (bool flag : showAdsAfter) {
      GenericSettings::TODO_ScenesData entry;
      entry.IsShowAdsAfter = flag;
      files.game.genericSettings.TODO_OrderScenes.push_back(entry);
    }
    return files;
  }

  Testing::BootTestWorld world_;
  // Owned by the loaded scene; found once in the constructor, after the load.
  AdsService* service_ = nullptr;
  std::vector<json> calls_;
};

// Gives the same shape as the trace listener stores, so lists compare with ==:
// Call("ReportLevelStarted", {7}) becomes ["ReportLevelStarted", [7]].
json Call(const char* name, json args = json::array()) { return json::array({name, std::move(args)}); }

TEST(AdsServiceTest, LevelCompletionReportsWinOrLossAndAsksForTheRatePromptAfterLevelTwoOnly) {
  struct Case {
    int level;
    bool win;
    std::vector<json> expected;
  };
  const std::vector<Case> cases = {
      {1, true, {Call("ReportLevelCompleted", {1, 0})}},
      {1, false, {Call("ReportLevelFailed", {1, 0})}},
      {2, true, {Call("ReportLevelCompleted", {2, 0}), Call("ShowRateAppPrompt")}},
      {2, false, {Call("ReportLevelFailed", {2, 0}), Call("ShowRateAppPrompt")}},
      {3, true, {Call("ReportLevelCompleted", {3, 0})}},
      {12, false, {Call("ReportLevelFailed", {12, 0})}},
  };
  // Level 5 occurs in none of the cases, so a report that took its number from the level manager
  // would show up as a mismatch.
  AdsWorld ads(/*storedLevel=*/5);
  ads.Take();
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << test.level << (test.win ? " won" : " lost"));
    // The signal's level decides, not the level manager's.
    ads.Fire(LevelCompletedSignal(test.win, 1, {"Player"}, test.level));
    EXPECT_EQ(ads.Take(), test.expected);
  }
  // Every completion of level 2 asks again.
  ads.Fire(LevelCompletedSignal(true, 2, {}, 2));
  EXPECT_EQ(ads.Take(), (std::vector<json>{Call("ReportLevelCompleted", {2, 0}), Call("ShowRateAppPrompt")}));
}

TEST(AdsServiceTest, ThePlayersLapsBecomeConsecutiveChunksAndALevelLoadDropsTheOpenOne) {
  AdsWorld ads(/*storedLevel=*/4);
  ads.Take();
  struct Step {
    const char* name;
    std::function<void(AdsWorld&)> fire;
    std::vector<json> expected;
    // What IsStartCircle returns after the step: true while a chunk is open.
    bool startCircleAfter;
  };
  // The steps share one world and build on each other, so their order matters. The stored level
  // stays 4 while the first load signal says 7: the level report carries 7, but the chunk that
  // follows is named "Level 4".
  const std::vector<Step> steps = {
      {"level loaded: its own number is reported",
       [](AdsWorld& a) { a.Fire(LevelLoadedSignal(7)); },
       {Call("ReportLevelStarted", {7})},
       false},
      {"a computer car's lap", [](AdsWorld& a) { a.Fire(CircleCompleteSignal(false, 1)); }, {}, false},
      {"first player crossing opens a chunk named after the manager's level",
       [](AdsWorld& a) { a.Fire(CircleCompleteSignal(true, 1)); },
       {Call("ReportChunkStarted", {"Level 4", 1})},
       true},
      {"a computer car's lap in between", [](AdsWorld& a) { a.Fire(CircleCompleteSignal(false, 2)); }, {}, true},
      {"second crossing closes it and opens the next",
       [](AdsWorld& a) { a.Fire(CircleCompleteSignal(true, 2)); },
       {Call("ReportChunkCompleted"), Call("ReportChunkStarted", {"Level 4", 2})},
       true},
      {"a restart drops the open chunk unreported",
       [](AdsWorld& a) { a.Fire(LevelLoadedSignal(4)); },
       {Call("ReportLevelStarted", {4})},
       false},
      {"the next crossing only opens a chunk",
       [](AdsWorld& a) { a.Fire(CircleCompleteSignal(true, 1)); },
       {Call("ReportChunkStarted", {"Level 4", 1})},
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.fire(ads);
    EXPECT_EQ(ads.Take(), step.expected);
    EXPECT_EQ(ads.Service().IsStartCircle(), step.startCircleAfter);
  }
}

TEST(AdsServiceTest, AFailedTurnIsACustomEventNamingTheLevel) {
  for (int level : {1, 9, 123}) {
    SCOPED_TRACE(level);
    // A new world for each number, because the event takes its level from the stored one; the
    // signal carries none.
    AdsWorld ads(level);
    ads.Take();
    ads.Fire(CarFailSignal{});
    EXPECT_EQ(ads.Take(),
              std::vector<json>{Call("ReportCustomEvent", {"Turn Failed", "Level №" + std::to_string(level)})});
  }
}

TEST(AdsServiceTest, TheInterstitialFollowsTheFinishScreenOfALevelMarkedForAds) {
  struct Case {
    const char* name;
    int level;
    std::vector<bool> showAdsAfter;  // the order list's flags, level n is entry n - 1
    bool isFinish;
    bool expectInterstitial;
  };
  // With flags {true, false}, level 2 reads entry 1, which is false, and shows no ad. Level 3
  // would need entry 2, past the end, and a level without an entry counts as marked. Without the
  // finish screen the flag is not enough.
  const std::vector<Case> cases = {
      {"flag set", 1, {true, false}, true, true},
      {"flag clear", 2, {true, false}, true, false},
      {"past the order list", 3, {true, false}, true, true},
      {"no order list at all", 1, {}, true, true},
      {"not from the finish screen", 1, {true, false}, false, false},
      {"not from the finish screen, past the list", 5, {true}, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    AdsWorld ads(test.level, test.showAdsAfter);
    ads.Take();
    // Half speed serves as a marker: 1 afterwards means that the ad's close has reset it, 0.5 that
    // no ad ran.
    ads.World()->GetTime().SetTimeScale(0.5f);
    ads.Fire(ContinueSignal(test.isFinish, false));
    const std::vector<json> calls = ads.Take();
    const int logged = ads.World().CountLogged("showInterstitial ad_interstitial_levelStart");
    if (test.expectInterstitial) {
      // Headless the placeholder closes at once; its close sets normal speed.
      EXPECT_EQ(calls, (std::vector<json>{Call("ShowInterstitial", {"ad_interstitial_levelStart"}),
                                          Call("InterstitialClosed", {"ad_interstitial_levelStart"})}));
      EXPECT_EQ(logged, 1);
      EXPECT_FLOAT_EQ(ads.World()->GetTime().TimeScale(), 1.f);
    } else {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(logged, 0);
      EXPECT_FLOAT_EQ(ads.World()->GetTime().TimeScale(), 0.5f);
    }
  }
}

TEST(AdsServiceTest, ReportsNothingWhileDisabled) {
  AdsWorld ads(/*storedLevel=*/1);
  ads.Take();
  ads.Service().SetEnabled(false);
  // Each of these signals would cause at least one call from an enabled service; the completion is
  // of level 2, which would also ask for the rating.
  ads.Fire(LevelLoadedSignal(1));
  ads.Fire(LevelCompletedSignal(true, 1, {}, 2));
  ads.Fire(CircleCompleteSignal(true, 1));
  ads.Fire(ContinueSignal(true, true));
  ads.Fire(CarFailSignal{});
  EXPECT_TRUE(ads.Take().empty());
  ads.Service().SetEnabled(true);
  ads.Fire(CarFailSignal{});
  // Exactly one call, for the signal just fired: those sent while the service was disabled are
  // dropped, not kept for later.
  EXPECT_EQ(ads.Take().size(), 1u);
}

}  // namespace
}  // namespace TessarinFramework::Game::Services
