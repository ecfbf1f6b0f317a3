// One whole race level on the real content, headless: the game booted at its first race level, the careful
// bot on the player's car, until the level is completed. The trace must follow the signal
// sequence of one race level, from LevelLoadingSignal to LevelCompletedSignal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/trace/trace.h"
#include "engine/vcam/camera_director.h"
#include "engine/vcam/virtual_camera.h"
#include "game/boot/game_boot.h"
#include "game/camera/add_to_stack_camera.h"
#include "game/cars/careful_bot.h"
#include "game/content/game_settings_asset.h"
#include "game/services/race_service.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::RaceEndToEndTests {
namespace {

using nlohmann::json;

using Engine::Testing::kContent;
constexpr float kFrame = 1.f / 60.f;
// The first race of the content's level order (levels 1 and 2 are presentations).
constexpr int kFirstRaceLevel = 3;
// Far more game time than a race of three laps takes.
constexpr float kMaxSeconds = 400.f;

// The game booted at a level with the careful bot, traced.
struct BotRace {
  explicit BotRace(int level = kFirstRaceLevel) {
    log->SetCapture(true);
    Engine::WorldConfig config;
    config.log = log;
    config.trace = trace;
    world = std::make_unique<Engine::World>(config);
    InstallGame(*world, {.contentDir = kContent, .startLevel = level});
    world->GetInput().SetFeed(MakeCarefulBotFeed(*world));
    StartGame(*world);
  }
  // Steps frames of the given length until LevelCompletedSignal has fired (false if it never did).
  bool RunToCompletion(float frame = kFrame) {
    for (int i = 0; i * frame < kMaxSeconds; ++i) {
      if (Count("LevelCompletedSignal") > 0) return true;
      world->Step(frame);
    }
    return false;
  }
  std::vector<json> Signals() const {
    std::vector<json> out;
    for (const json& record : trace->Records())
      if (record.contains("signal")) out.push_back(record);
    return out;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const json& record : trace->Records()) n += record.value("signal", "") == name;
    return n;
  }

  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::shared_ptr<Engine::TraceSink> trace = std::make_shared<Engine::TraceSink>();
  std::unique_ptr<Engine::World> world;
};

// The signals a race level fires.
const std::vector<std::string> kRaceSignals = {
    "LevelLoadingSignal", "LevelLoadedSignal",        "RaceCountdownSignal",
    "RaceStartSignal",    "CircleCompleteSignal",     "CarFailSignal",
    "CarResetSignal",     "PlayerChangedPlaceSignal", "LevelCompletedSignal"};

size_t IndexOf(const std::vector<json>& signals, const std::string& name, size_t from = 0) {
  for (size_t i = from; i < signals.size(); ++i)
    if (signals[i]["signal"] == name) return i;
  return signals.size();
}

TEST(RaceEndToEndTest, ARaceLevelFollowsTheSignalSequenceFromLoadingToCompletion) {
  BotRace race;
  ASSERT_TRUE(race.RunToCompletion()) << "the careful bot finishes the race";
  const auto settings = Settings::GameSettingsAsset::LoadFromFile(kContent / "settings" / "GameSettings.json");
  const int laps = settings.levelsSettings.GetLevelData(kFirstRaceLevel).Circles();
  const float delay = settings.genericSettings.StartRaceDelay();

  std::vector<json> signals;
  for (const json& s : race.Signals())
    if (std::find(kRaceSignals.begin(), kRaceSignals.end(), s["signal"].get<std::string>()) != kRaceSignals.end())
      signals.push_back(s);
  ASSERT_FALSE(signals.empty());

  // 1. Loading starts the level.
  EXPECT_EQ(signals.front()["signal"], "LevelLoadingSignal");
  EXPECT_EQ(signals.front()["data"]["LevelNumber"], kFirstRaceLevel);
  EXPECT_EQ(race.Count("LevelLoadingSignal"), 1);

  // 2. The countdown from the start delay, one a second, then 0 and the start; the level
  // manager's LevelLoadedSignal in the same period.
  std::vector<float> countdown;
  std::vector<double> countdownTimes;
  for (const json& s : signals)
    if (s["signal"] == "RaceCountdownSignal") {
      countdown.push_back(s["data"]["Countdown"].get<float>());
      countdownTimes.push_back(s["time"].get<double>());
    }
  std::vector<float> expected;
  for (float c = delay; c > 0.f; c -= 1.f) expected.push_back(c);
  expected.push_back(0.f);
  EXPECT_EQ(countdown, expected);
  for (size_t i = 1; i + 1 < countdownTimes.size(); ++i)
    EXPECT_NEAR(countdownTimes[i] - countdownTimes[i - 1], 1.0, kFrame + 1e-6);
  const size_t start = IndexOf(signals, "RaceStartSignal");
  ASSERT_LT(start, signals.size());
  EXPECT_EQ(race.Count("RaceStartSignal"), 1);
  EXPECT_EQ(signals[start - 1]["signal"], "RaceCountdownSignal") << "the start follows the last 0 at once";
  EXPECT_EQ(signals[start - 1]["data"]["Countdown"], 0.0);
  const size_t loaded = IndexOf(signals, "LevelLoadedSignal");
  ASSERT_LT(loaded, signals.size());
  EXPECT_EQ(signals[loaded]["data"]["LevelNumber"], kFirstRaceLevel);
  EXPECT_EQ(race.Count("LevelLoadedSignal"), 1);

  // 3. The race: laps of every car after the start, the player's place, failures and resets.
  std::vector<int> playerLaps;
  int computerFinishedBeforePlayer = 0;
  int lastPlace = 0;
  int places = 0;
  bool failed = false;
  const size_t completed = IndexOf(signals, "LevelCompletedSignal");
  ASSERT_EQ(completed, signals.size() - 1) << "LevelCompletedSignal comes last, once";
  for (size_t i = 1; i < completed; ++i) {
    const json& s = signals[i];
    const std::string name = s["signal"];
    SCOPED_TRACE(::testing::Message() << "signal " << i << ": " << s.dump());
    if (name == "CircleCompleteSignal") {
      EXPECT_GT(i, start) << "no lap before the start";
      const int number = s["data"]["Number"];
      if (s["data"]["IsPlayer"]) {
        playerLaps.push_back(number);
      } else if (number > laps) {
        ++computerFinishedBeforePlayer;
      }
    } else if (name == "PlayerChangedPlaceSignal") {
      const int place = s["data"]["PlaceNumber"];
      EXPECT_NE(place, lastPlace) << "announced only when it changes";
      EXPECT_GE(place, 1);
      EXPECT_LE(place, 3);
      lastPlace = place;
      ++places;
    } else if (name == "CarFailSignal") {
      EXPECT_GT(i, start);
      EXPECT_FALSE(failed) << "a failure is followed by its reset before the next";
      failed = true;
    } else if (name == "CarResetSignal") {
      EXPECT_TRUE(failed);
      failed = false;
    } else {
      EXPECT_TRUE(name == "RaceCountdownSignal" || name == "RaceStartSignal" || name == "LevelLoadedSignal") << name;
    }
  }
  std::vector<int> expectedLaps;
  for (int n = 1; n <= laps + 1; ++n) expectedLaps.push_back(n);
  EXPECT_EQ(playerLaps, expectedLaps) << "the player's crossings count 1 to the lap count + 1";
  EXPECT_GE(places, 1);
  EXPECT_LT(IndexOf(signals, "PlayerChangedPlaceSignal"), start) << "the first frame announces a place";

  // 4. The completed level with the finishing place and its leader list.
  const int place = computerFinishedBeforePlayer + 1;
  EXPECT_EQ(signals[completed]["data"], (json{{"IsPlayerWin", true},
                                              {"PlayerPlace", place},
                                              {"LeadersList", Services::LeadersListFor(place)},
                                              {"LevelNumber", kFirstRaceLevel}}));

  // The finish effect plays, the race camera drives the view and the fog is back to normal.
  race.world->Step(kFrame);
  auto* service = race.world->FindFirstActive<Services::RaceService>();
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(service->finishFX);
  EXPECT_TRUE(service->finishFX->IsActiveInHierarchy());
  size_t confetti = 0;
  for (auto* system : service->finishFX->GetComponentsInChildren<Engine::ParticleSystem>())
    confetti += system->ParticleCount();
  EXPECT_GT(confetti, 0u);
  Engine::Camera* main = Engine::FindMainCamera(*race.world);
  ASSERT_NE(main, nullptr);
  auto* director = main->GetGameObject().GetComponent<Engine::CameraDirector>();
  ASSERT_NE(director, nullptr);
  ASSERT_NE(director->ActiveCamera(), nullptr);
  EXPECT_EQ(director->ActiveCamera()->GetGameObject().Name(), "Follow VCam");
  // The screens' overlay cameras joined the level's main camera when the level was announced.
  const auto overlays = race.world->FindAll<AddToStackCamera>();
  ASSERT_FALSE(overlays.empty());
  ASSERT_EQ(main->CameraStack().size(), overlays.size()) << "each once";
  int32_t lastOrder = INT32_MIN;
  for (const auto& entry : main->CameraStack()) {
    ASSERT_TRUE(entry);
    const auto* stacking = entry->GetGameObject().GetComponent<AddToStackCamera>();
    ASSERT_NE(stacking, nullptr);
    EXPECT_EQ(entry->RenderType(), Engine::CameraRenderType::Overlay);
    EXPECT_GE(stacking->SortingOrder(), lastOrder) << "in ascending sorting order";
    lastOrder = stacking->SortingOrder();
  }
  Engine::Scene* active = race.world->Scenes().GetActiveScene();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active, &service->GetGameObject().GetScene());
  EXPECT_EQ(active->RenderSettings().fogEndDistance, service->DefaultFogEndDistance());
}

// On a stalling device every frame is as long as the engine allows: the cars then jump several
// car lengths a frame, and still no crossing of the start line goes unseen.
TEST(RaceEndToEndTest, TheLongestFramesStillCountEveryLap) {
  BotRace race;
  ASSERT_TRUE(race.RunToCompletion(race.world->GetTime().MaximumDeltaTime()));
  int playerLaps = 0;
  for (const json& record : race.Signals())
    if (record["signal"] == "CircleCompleteSignal" && record["data"].value("IsPlayer", false)) ++playerLaps;
  EXPECT_GE(playerLaps, 3);
}

TEST(RaceEndToEndTest, TheSameRunGivesTheSameTrace) {
  BotRace first, second;
  ASSERT_TRUE(first.RunToCompletion());
  ASSERT_TRUE(second.RunToCompletion());
  EXPECT_EQ(first.Signals(), second.Signals());
}

}  // namespace
}  // namespace TessarinFramework::Game::RaceEndToEndTests
