#include "game/boot/game_boot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/storage/file_stored_settings.h"
#include "engine/storage/temp_folder.h"
#include "engine/trace/trace.h"
#include "game/boot/boot_test_world.h"
#include "game/content/content_error.h"
#include "game/services/game_service.h"
#include "game/signals/continue_signal.h"
#include "game/signals/signal_trace_data.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game {
namespace {

using Engine::Testing::kContent;
constexpr float kFrame = 1.f / 60.f;

// One headless run of the real content: the game installed, frames of 1/60 s.
struct GameRun {
  explicit GameRun(std::shared_ptr<Engine::StoredSettings> storage = nullptr, std::optional<int> level = {}) {
    log->SetCapture(true);
    Engine::WorldConfig config;
    config.log = log;
    config.trace = trace;
    config.storedSettings = std::move(storage);
    world = std::make_unique<Engine::World>(config);
    InstallGame(*world, {.contentDir = kContent, .startLevel = level});
    StartGame(*world);
  }
  // The traced signals, in firing order.
  std::vector<nlohmann::json> Signals() const {
    std::vector<nlohmann::json> out;
    for (const auto& record : trace->Records())
      if (record.contains("signal")) out.push_back(record);
    return out;
  }
  int Count(const std::string& name) const {
    const auto all = Signals();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r["signal"] == name; }));
  }
  // The last traced record of a signal (null when it never fired).
  nlohmann::json Last(const std::string& name) const {
    const auto all = Signals();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)["signal"] == name) return *it;
    return nullptr;
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) world->Step(kFrame);
    return done();
  }
  bool StepUntilBooted() {
    return StepUntil([&] { return Count("GameInitializedSignal") == 1 && Count("LevelLoadedSignal") == 1; });
  }
  Managers::LevelsManager& Levels() { return world->ProjectContainer().Resolve<Managers::LevelsManager>(); }
  std::vector<std::string> Loaded() const {
    std::vector<std::string> names;
    for (Engine::Scene* scene : world->Scenes().LoadedScenes()) names.push_back(scene->Name());
    return names;
  }

  std::shared_ptr<Engine::Log> log = std::make_shared<Engine::Log>();
  std::shared_ptr<Engine::TraceSink> trace = std::make_shared<Engine::TraceSink>();
  std::unique_ptr<Engine::World> world;
};

// The real content booted headless: the course of a boot, signal by signal, in the trace.
TEST(GameBootTest, RealContentBootsInTheDocumentedOrder) {
  GameRun run;
  ASSERT_TRUE(run.StepUntilBooted());
  run.world->Step(kFrame);

  auto& scenes = run.world->ProjectContainer().Resolve<Modules::SceneManagement::SceneService>();
  std::vector<std::string> startUp;
  const auto levels = scenes.GetLevelsIndexes();
  const auto excluded = scenes.GetSceneIndexExclude();
  for (int i = 0; i < run.world->Scenes().SceneCountInBuildList(); ++i)
    if (std::count(levels.begin(), levels.end(), i) + std::count(excluded.begin(), excluded.end(), i) == 0)
      startUp.push_back(scenes.GetSceneName(i));
  ASSERT_EQ(startUp, std::vector<std::string>{"UIScene"}) << "the start-up scenes of the content changed";

  // K start-up scenes make K + 2 steps; the level step and the unload step carry no message.
  const size_t steps = startUp.size() + 2;
  std::vector<nlohmann::json> expected;
  auto status = [&](size_t i, std::string message, bool completed) {
    return nlohmann::json{{"signal", "PreparationStatusSignal"},
                          {"data",
                           {{"PercentProgress", static_cast<float>(i) * 100.f / static_cast<float>(steps)},
                            {"StatusMessage", message},
                            {"IsCompleted", completed},
                            {"HasError", false}}}};
  };
  for (size_t i = 0; i < startUp.size(); ++i) expected.push_back(status(i, startUp[i], false));
  expected.push_back(status(startUp.size(), "", false));
  expected.push_back({{"signal", "LevelLoadingSignal"}, {"data", {{"LevelNumber", 1}}}});
  expected.push_back(status(startUp.size() + 1, "", false));
  expected.push_back(status(steps, "", true));
  expected.push_back({{"signal", "PreparationCompletedSignal"}, {"data", nlohmann::json::object()}});

  // The boot's own signals; the level's race fires its own alongside from the level load on.
  const std::vector<std::string> bootSignals = {"PreparationStatusSignal", "PreparationCompletedSignal",
                                                "PreparationFailedSignal", "LevelLoadingSignal",
                                                "LevelLoadedSignal",       "GameInitializedSignal"};
  std::vector<nlohmann::json> fired;
  for (const auto& record : run.Signals())
    if (std::find(bootSignals.begin(), bootSignals.end(), record["signal"]) != bootSignals.end())
      fired.push_back(record);
  ASSERT_EQ(fired.size(), expected.size() + 2);
  int64_t lastFrame = 0;
  for (size_t i = 0; i < fired.size(); ++i) {
    ASSERT_TRUE(fired[i].contains("frame") && fired[i].contains("time")) << fired[i];
    EXPECT_GE(fired[i]["frame"].get<int64_t>(), lastFrame);
    lastFrame = fired[i]["frame"];
    if (i >= expected.size()) continue;
    nlohmann::json got = fired[i];
    got.erase("frame");
    got.erase("time");
    EXPECT_EQ(got, expected[i]) << "signal " << i;
  }
  // The completed status, the completion signal and the start of the unload share a frame.
  EXPECT_EQ(fired[expected.size() - 2]["frame"], fired[expected.size() - 1]["frame"]);
  // The end of the unload and the settled level are not ordered against each other.
  std::vector<std::string> last = {fired[expected.size()]["signal"], fired[expected.size() + 1]["signal"]};
  std::sort(last.begin(), last.end());
  EXPECT_EQ(last, (std::vector<std::string>{"GameInitializedSignal", "LevelLoadedSignal"}));

  EXPECT_EQ(run.Loaded(), (std::vector<std::string>{"EntryPointScene", "UIScene", "FirstCarScene"}));
  EXPECT_EQ(run.world->Scenes().GetActiveScene()->Name(), "FirstCarScene");
  EXPECT_EQ(run.world->FindAll<Services::GameService>().size(), 1u);
  for (const std::string& line : run.log->Lines()) EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
}

TEST(GameBootTest, StartLevelActsAsTheStoredNumber) {
  struct Case {
    std::optional<int> level;
    int loaded;
    const char* scene;
  };
  // The order list of the content names the first 33 levels; level 40 is past it, where the
  // level-scene list plays what level 10 played.
  for (const Case c : {Case{std::nullopt, 1, "FirstCarScene"}, Case{3, 3, "Level1Scene"}, Case{8, 8, "Level5Scene"},
                       Case{40, 40, "Level7Scene"}, Case{0, 1, "FirstCarScene"}, Case{-3, 1, "FirstCarScene"}}) {
    SCOPED_TRACE(c.level ? std::to_string(*c.level) : "none");
    GameRun run(nullptr, c.level);
    ASSERT_TRUE(run.StepUntilBooted());
    EXPECT_EQ(run.Levels().LevelNumber(), c.loaded);
    EXPECT_EQ(run.Last("LevelLoadedSignal")["data"]["LevelNumber"], c.loaded);
    EXPECT_TRUE(run.world->Scenes().GetSceneByName(c.scene) != nullptr);
    EXPECT_EQ(run.world->Storage().GetInt(Managers::LevelsManager::kCurrentLevelKey, 0), c.loaded);
  }
}

// Two runs on one data folder: what the first reached, the second starts from.
TEST(GameBootTest, StoredLevelCarriesOverToTheNextRun) {
  Engine::Testing::TempFolder folder;
  const auto file = folder.Path() / "prefs.json";
  Engine::Log storageLog;
  storageLog.SetCapture(true);
  {
    GameRun first(std::make_shared<Engine::FileStoredSettings>(file, storageLog));
    ASSERT_TRUE(first.StepUntilBooted());
    EXPECT_EQ(first.Levels().LevelNumber(), 1);
    auto& bus = first.world->ProjectContainer().Resolve<Engine::Di::SignalBus>();
    bus.Fire(Signals::ContinueSignal(true, false));  // the finish screen's tap alone does not advance
    bus.Fire(Signals::ContinueSignal(false, true));
    ASSERT_TRUE(first.StepUntil([&] { return first.Count("LevelLoadedSignal") == 2; }));
    EXPECT_EQ(first.Levels().LevelNumber(), 2);
    EXPECT_TRUE(first.world->Scenes().GetSceneByName("FirstTrackScene"));
  }
  GameRun second(std::make_shared<Engine::FileStoredSettings>(file, storageLog));
  EXPECT_EQ(second.Levels().LevelNumber(), 2);
  ASSERT_TRUE(second.StepUntilBooted());
  EXPECT_TRUE(second.world->Scenes().GetSceneByName("FirstTrackScene"));
  EXPECT_FALSE(second.world->Scenes().GetSceneByName("FirstCarScene"));
}

// A copy of the real content with one file changed.
struct ContentCopy {
  ContentCopy() { std::filesystem::copy(kContent, dir(), std::filesystem::copy_options::recursive); }
  std::filesystem::path dir() const { return folder.Path() / "content"; }
  void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
    std::ifstream in(dir() / file);
    nlohmann::json json = nlohmann::json::parse(in);
    change(json);
    std::ofstream(dir() / file, std::ios::trunc) << json.dump(2);
  }
  Engine::Testing::TempFolder folder;
};

TEST(GameBootTest, ContentErrorsStopTheStartNamingFileAndPlace) {
  struct Case {
    const char* file;
    std::function<void(nlohmann::json&)> change;
    std::vector<std::string> mentions;
  };
  const std::vector<Case> cases = {
      {"settings/GameSettings.json",
       [](auto& j) { j["genericSettings"]["startRaceDelai"] = 3; },
       {"GameSettings.json", "genericSettings.startRaceDelai", "unknown key"}},
      {"settings/GameSettings.json",
       [](auto& j) { j["levelsSettings"]["levels"][1]["circles"] = "three"; },
       {"GameSettings.json", "levelsSettings.levels[1].circles", "expected int", "string"}},
      {"settings/UISettings.json",
       [](auto& j) { j["finishSettings"]["showDelay"] = true; },
       {"UISettings.json", "finishSettings.showDelay", "expected number"}},
      {"settings/SceneManagementSettings.json",
       [](auto& j) { j["settings"]["excludeSceneNames"] = "PreparationScene"; },
       {"SceneManagementSettings.json", "settings.excludeSceneNames", "expected list"}},
      {"settings/SceneManagementSettings.json",
       [](auto& j) { j["scenes"] = 1; },
       {"SceneManagementSettings.json", "scenes", "unknown key"}},
      // Settings under which the boot would load its own scenes again and never settle.
      {"settings/SceneManagementSettings.json",
       [](auto& j) {
         j["settings"]["excludeSceneNames"] = {"PreparationExampleScene", "fake"};
       },
       {"SceneManagementSettings.json", "settings.excludeSceneNames", "\"PreparationScene\"", "again"}},
      {"settings/SceneManagementSettings.json",
       [](auto& j) { j["settings"]["firstSceneName"] = "EntryScene"; },
       {"SceneManagementSettings.json", "settings.firstSceneName", "\"EntryScene\"", "\"EntryPointScene\"", "again"}},
      {"settings/SceneManagementSettings.json",
       [](auto& j) { j["settings"]["levelNamePatterns"].push_back("^Entry"); },
       {"SceneManagementSettings.json", "settings.levelNamePatterns", "\"EntryPointScene\"", "level pattern"}},
      {"settings/SceneManagementSettings.json",
       [](auto& j) { j["settings"]["levelNamePatterns"].push_back("Preparation"); },
       {"SceneManagementSettings.json", "settings.levelNamePatterns", "\"PreparationScene\"", "level pattern"}},
      {"settings/GameSettings.json",
       [](auto& j) { j["genericSettings"]["startRaceDelay"] = -1; },
       {"GameSettings.json", "genericSettings.startRaceDelay", "-1 is out of range [0, 60]"}},
      {"build_list.json",
       [](auto& j) { j["scenes"].push_back("scenes/NoSuchScene"); },
       {"build_list.json", "scenes[39]", "NoSuchScene"}},
      {"build_list.json",
       [](auto& j) { j["scenes"].push_back("other/UIScene"); },
       {"build_list.json", "scenes[39]", "twice"}},
      {"levels/Level2Scene.json", [](auto& j) { j["fogEnd"] = 10; }, {"Level2Scene.json", "fogEnd", "unknown key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions.back());
    ContentCopy content;
    content.Edit(c.file, c.change);
    Engine::World world;
    try {
      InstallGame(world, {.contentDir = content.dir()});
      ADD_FAILURE() << "no content error";
    } catch (const Settings::ContentError& error) {
      for (const std::string& fragment : c.mentions)
        EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
    }
    // Nothing of the game was made.
    EXPECT_TRUE(world.Scenes().PersistentScene().Objects().empty());
  }
}

TEST(GameBootTest, MissingSettingsFileIsAContentError) {
  ContentCopy content;
  std::filesystem::remove(content.dir() / "settings" / "UISettings.json");
  Engine::World world;
  try {
    InstallGame(world, {.contentDir = content.dir()});
    FAIL() << "no content error";
  } catch (const Settings::ContentError& error) {
    EXPECT_NE(std::string(error.what()).find("UISettings.json"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace TessarinFramework::Game
