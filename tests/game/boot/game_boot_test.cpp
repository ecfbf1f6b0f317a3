/*
 * Installs and starts the game on the real content, steps it in fixed frames and judges it by its
 * traced signals, its loaded scenes and its stored settings. GameRun does the install and the
 * start, and the tests then wait for signal counts instead of assuming a frame number. Two runs
 * sharing one settings file play the part of closing and reopening the game, so the first has to
 * end before the second begins. ContentCopy gives tests of damaged or repeated content a folder of
 * their own to edit before the install reads it.
 */
#include "game/boot/game_boot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "game/managers/finished_race.h"
#include "game/services/game_service.h"
#include "game/signals/continue_signal.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/signal_trace_data.h"
#include "game/todo_static.h"
#include "game/views/collect_progress_view.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game {
namespace {

using Engine::Testing::kContent;
constexpr float kFrame = 1.f / 60.f;

// One headless run of the real content: the game installed, frames of 1/60 s.
struct GameRun {
  // Installs and starts the game but steps no frame, so the caller still has to step until the
  // boot has settled. Log capture is switched on before the world exists, so that lines written
  // during the install are kept as well.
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
    // The trace can hold records of other kinds; only those with a "signal" key are signals.
    for (const auto& record : trace->Records())
      if (record.contains("signal")) out.push_back(record);
    return out;
  }
  // Counts from the start of the run, not since the last call, so the second level load is waited
  // for as a count of 2.
  int Count(const std::string& name) const {
    const auto all = Signals();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r["signal"] == name; }));
  }
  // The last traced record of a signal (null when it never fired).
  nlohmann::json Last(const std::string& name) const {
    const auto all = Signals();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)["signal"] == name) return *it;
    // Indexing a null json value by key gives null again, so a check on
    // Last(...)["data"]["LevelNumber"] fails as a plain mismatch when the signal never fired.
    return nullptr;
  }
  // The condition is tested before each step and once more at the end, so one that already holds
  // costs no frame and one met by the last frame still counts. The default of 600 frames is 10
  // seconds of game time.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) world->Step(kFrame);
    return done();
  }
  // Waits for both signals because either may come last. The counts are compared with exactly 1,
  // so this suits only the first level of a run: after a second level load it can no longer become
  // true.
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
  // Held by pointer because the world can be made only once the constructor has filled its
  // configuration.
  std::unique_ptr<Engine::World> world;
};

// The real content booted headless: the course of a boot, signal by signal, in the trace.
TEST(GameBootTest, RealContentBootsInTheDocumentedOrder) {
  GameRun run;
  ASSERT_TRUE(run.StepUntilBooted());
  // One more frame lets a stray boot signal that follows the two awaited ones show up in the count
  // checked below.
  run.world->Step(kFrame);

  auto& scenes = run.world->ProjectContainer().Resolve<Modules::SceneManagement::SceneService>();
  // Start-up scenes are worked out as the build list without the levels and the excluded scenes.
  // The expected signals are built from this list, and the assertion pins it down so that a change
  // of content is reported as such and not as a wrong signal.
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
  // With one start-up scene there are 3 steps, so PercentProgress runs through 0, 33.33, 66.67 and
  // 100. The records are compared exactly, so doing the float arithmetic in another order could
  // already cause a mismatch in the last digit.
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
  // The level's loading signal belongs between the status of the level step and that of the unload
  // step, so its place in this list is part of the check.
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
  // The two extra signals are GameInitializedSignal and LevelLoadedSignal, checked separately
  // below because their order is not fixed. This has to stop the test on failure, since the code
  // below indexes fired by the size of expected.
  ASSERT_EQ(fired.size(), expected.size() + 2);
  int64_t lastFrame = 0;
  for (size_t i = 0; i < fired.size(); ++i) {
    ASSERT_TRUE(fired[i].contains("frame") && fired[i].contains("time")) << fired[i];
    EXPECT_GE(fired[i]["frame"].get<int64_t>(), lastFrame);
    lastFrame = fired[i]["frame"];
    // The last two signals take part in the frame order check only; their names are compared
    // further down.
    if (i >= expected.size()) continue;
    nlohmann::json got = fired[i];
    // Frame and time depend on how long the loads take, so they are removed before the comparison
    // with the expected record.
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

  // PreparationScene is gone by now, because the boot unloads it at the end, while EntryPointScene
  // stays loaded beside the level.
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
    // Zero and negative numbers start level 1, just like giving no level at all.
    SCOPED_TRACE(c.level ? std::to_string(*c.level) : "none");
    GameRun run(nullptr, c.level);
    ASSERT_TRUE(run.StepUntilBooted());
    // The level number and the scene are checked apart: level 40 keeps its number although it
    // plays the scene of an earlier level.
    EXPECT_EQ(run.Levels().LevelNumber(), c.loaded);
    EXPECT_EQ(run.Last("LevelLoadedSignal")["data"]["LevelNumber"], c.loaded);
    EXPECT_TRUE(run.world->Scenes().GetSceneByName(c.scene) != nullptr);
    // The stored number is the level actually loaded, not the one asked for, so a start level of 0
    // leaves 1 in the storage.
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
    // The inner block ends the first run before the second one opens the same file. The folder and
    // the storage log live outside it because both runs use them.
    GameRun first(std::make_shared<Engine::FileStoredSettings>(file, storageLog));
    ASSERT_TRUE(first.StepUntilBooted());
    EXPECT_EQ(first.Levels().LevelNumber(), 1);
    auto& bus = first.world->ProjectContainer().Resolve<Engine::Di::SignalBus>();
    bus.Fire(Signals::ContinueSignal(true, false));  // the finish screen's tap alone does not advance
    bus.Fire(Signals::ContinueSignal(false, true));
    ASSERT_TRUE(first.StepUntil([&] { return first.Count("LevelLoadedSignal") == 2; }));
    // Both signals were fired back to back, so reaching level 2 and not level 3 shows that only
    // one of them moved the game on.
    EXPECT_EQ(first.Levels().LevelNumber(), 2);
    EXPECT_TRUE(first.world->Scenes().GetSceneByName("FirstTrackScene"));
  }
  GameRun second(std::make_shared<Engine::FileStoredSettings>(file, storageLog));
  // Read before any frame is stepped: the stored level is already in force when the game has
  // started.
  EXPECT_EQ(second.Levels().LevelNumber(), 2);
  ASSERT_TRUE(second.StepUntilBooted());
  EXPECT_TRUE(second.world->Scenes().GetSceneByName("FirstTrackScene"));
  EXPECT_FALSE(second.world->Scenes().GetSceneByName("FirstCarScene"));
}

// A game closed between a finished race and the next level's load goes on to the next level
// at its next start, with the reward progress the race earned counted once.
TEST(GameBootTest, FinishedRaceCarriesOverWhenTheGameClosesBeforeTheNextLevel) {
  using Views::CollectProgressView;
  // Reports a won race by firing its signal directly, for whichever level is current, so no race
  // has to be driven to its end.
  const auto finish = [](GameRun& run) {
    run.world->ProjectContainer().Resolve<Engine::Di::SignalBus>().Fire(
        Signals::LevelCompletedSignal(true, 1, {"Player", "A", "B"}, run.Levels().LevelNumber()));
  };
  const auto tapFinish = [](GameRun& run) {
    run.world->ProjectContainer().Resolve<Engine::Di::SignalBus>().Fire(Signals::ContinueSignal(true, false));
  };
  struct Case {
    const char* name;
    std::function<void(GameRun&)> firstRun;  // after the boot, before the game closes
    std::optional<int> givenLevel;           // --level of the second start
    int startsAt;
    float fill;  // the stored reward fill the second start finds
  };
  // A finish alone is enough to move the next start to level 2 with one race's reward. A given
  // start level takes precedence over that and leaves the fill at 0. DeleteAll wipes the finished
  // race along with the rest, so that row starts at level 1 again. The row where the next level
  // has already loaded checks that the second start does not advance or reward a race the first
  // run has dealt with.
  const std::vector<Case> cases = {
      {"closed in the race", [](GameRun&) {}, {}, 1, 0.f},
      {"closed on the finish screen", finish, {}, 2, CollectProgressView::kProgressPerRace},
      {"closed on the reward screen",
       [&](GameRun& run) {
         finish(run);
         tapFinish(run);
         // The condition never holds, so this simply runs 30 frames, half a second of game time,
         // and the false result is ignored on purpose.
         run.StepUntil([] { return false; }, 30);
       },
       {},
       2,
       CollectProgressView::kProgressPerRace},
      {"closed after the next level loaded",
       [&](GameRun& run) {
         finish(run);
         tapFinish(run);
         run.world->ProjectContainer().Resolve<Engine::Di::SignalBus>().Fire(Signals::ContinueSignal(false, true));
         // A failing ASSERT in a lambda leaves only the lambda: the failure is recorded, but the
         // test still goes on to the second run.
         ASSERT_TRUE(run.StepUntil([&] { return run.Count("LevelLoadedSignal") == 2; }));
       },
       {},
       2,
       CollectProgressView::kProgressPerRace},
      {"every reward collected",
       [&](GameRun& run) {
         // Puts the index past the last reward before the race is reported, so that the finish
         // finds nothing left to fill and the stored fill stays 0.
         run.world->Storage().SetInt(CollectProgressView::kProgressIndexKey, TODO_Static::ProgressCount + 1);
         finish(run);
       },
       {},
       2,
       0.f},
      {"a start level given", finish, 1, 1, 0.f},
      {"progress reset after the finish",
       [&](GameRun& run) {
         finish(run);
         run.world->Storage().DeleteAll();
       },
       {},
       1,
       0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Testing::TempFolder folder;
    const auto file = folder.Path() / "prefs.json";
    Engine::Log storageLog;
    storageLog.SetCapture(true);
    {
      GameRun first(std::make_shared<Engine::FileStoredSettings>(file, storageLog));
      ASSERT_TRUE(first.StepUntilBooted());
      c.firstRun(first);
    }
    GameRun second(std::make_shared<Engine::FileStoredSettings>(file, storageLog), c.givenLevel);
    ASSERT_TRUE(second.StepUntilBooted());
    EXPECT_EQ(second.Last("LevelLoadedSignal")["data"]["LevelNumber"], c.startsAt);
    const Engine::StoredSettings& stored = second.world->Storage();
    EXPECT_EQ(stored.GetInt(Managers::LevelsManager::kCurrentLevelKey), c.startsAt);
    // The comparison also catches double counting: a race rewarded in both runs would leave twice
    // kProgressPerRace.
    EXPECT_FLOAT_EQ(stored.GetFloat(CollectProgressView::kCollectProgressKey), c.fill);
    EXPECT_FALSE(stored.HasKey(Managers::FinishedRace::kFinishedKey)) << "the record goes once the level loads";
    EXPECT_FALSE(stored.HasKey(Managers::FinishedRace::kRewardedKey));
    // The reward screen of the level's own race starts from the fill the start found.
    const auto views = second.world->FindAll<CollectProgressView>();
    ASSERT_EQ(views.size(), 1u);
    // The cap matters only for a stored fill above 1, where the view is expected to show a full 1.
    EXPECT_FLOAT_EQ(views[0]->Fill(), std::min(c.fill, 1.f));
  }
}

// A copy of the real content with one file changed.
struct ContentCopy {
  // Calling dir() here works although folder is declared last, because all members exist before
  // the constructor's body runs. The copy is recursive so that the settings, levels and models
  // folders come along.
  ContentCopy() { std::filesystem::copy(kContent, dir(), std::filesystem::copy_options::recursive); }
  std::filesystem::path dir() const { return folder.Path() / "content"; }
  // Parses the file, lets the caller change the json in place and writes the whole file back.
  // Indexing a missing key with [] adds it, which is how the tests bring in unknown keys. Parsing
  // has read the text to its end before the file is truncated, so the order of these steps
  // matters.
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
  // Most rows expect the file, the json path and the kind of mistake. List indexes count from
  // zero, so entry 4 of the level order is also reported as level 5. The index in scenes[40] comes
  // from appending to the real build list, which holds 40 entries, so it shifts when a scene is
  // added to the content. The row with other/UIScene shows that repeats are found by scene name,
  // not by path.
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
         // Two strings in braces become a json list here, not a key with its value. The list
         // replaces the old one and so no longer excludes PreparationScene.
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
       {"build_list.json", "scenes[40]", "NoSuchScene"}},
      {"build_list.json",
       [](auto& j) { j["scenes"].push_back("other/UIScene"); },
       {"build_list.json", "scenes[40]", "twice"}},
      {"levels/Level2Scene.json", [](auto& j) { j["fogEnd"] = 10; }, {"Level2Scene.json", "fogEnd", "unknown key"}},
      // A level order naming a scene no level can be would leave the game stuck on it.
      {"settings/GameSettings.json",
       [](auto& j) { j["genericSettings"]["TODO_OrderScenes"][0]["NameScene"] = "EntryPointScene"; },
       {"GameSettings.json", "genericSettings.TODO_OrderScenes[0].NameScene", "\"EntryPointScene\"",
        "starts the boot"}},
      {"settings/GameSettings.json",
       [](auto& j) { j["genericSettings"]["TODO_OrderScenes"][1]["NameScene"] = "PreparationScene"; },
       {"GameSettings.json", "genericSettings.TODO_OrderScenes[1].NameScene", "\"PreparationScene\"",
        "loading screen"}},
      {"settings/GameSettings.json",
       [](auto& j) { j["genericSettings"]["TODO_OrderScenes"][1]["NameScene"] = "UIScene"; },
       {"GameSettings.json", "genericSettings.TODO_OrderScenes[1].NameScene", "\"UIScene\"", "start-up scene"}},
      {"settings/GameSettings.json",
       [](auto& j) { j["genericSettings"]["TODO_OrderScenes"][4]["NameScene"] = "Level99Scene"; },
       {"GameSettings.json", "genericSettings.TODO_OrderScenes[4].NameScene", "\"Level99Scene\"",
        "not in the build list", "level 5"}},
  };
  for (const Case& c : cases) {
    // The last mention labels the row, because many rows edit the same file and its name would not
    // tell them apart.
    SCOPED_TRACE(c.mentions.back());
    ContentCopy content;
    content.Edit(c.file, c.change);
    // A new world for each row, so that the check for an empty persistent scene below sees only
    // what this install did.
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

// The install in pieces (how the page starts the game, a piece per task): a file or so per
// piece, nothing of the game made before the last, and then the same game as InstallGame's.
TEST(GameBootTest, InstallInPiecesMakesTheGameOnlyInItsLastPiece) {
  Engine::World stepped;
  GameInstall install(stepped, {.contentDir = kContent});
  // Step returns false on the call that does the last piece, and the loop body does not run for
  // that call, so counting starts at 1. Three calls returning true, true and false give 3 pieces.
  // The checks in the body therefore run after every piece except the last.
  int pieces = 1;
  while (install.Step()) {
    ++pieces;
    EXPECT_TRUE(stepped.Scenes().BuildList().empty()) << "piece " << pieces;
    EXPECT_TRUE(stepped.Scenes().PersistentScene().Objects().empty()) << "piece " << pieces;
  }
  // Counts the model and level files directly inside these three folders, each match adding 1. The
  // settings files and the build list are read on top of these, which is why the number of pieces
  // is compared as a lower bound and not for equality.
  size_t files = 0;
  for (const char* folder : {"models/cars", "models/props", "levels"})
    for (const auto& entry : std::filesystem::directory_iterator(kContent / folder))
      files += entry.path().extension() == ".glb" || entry.path().extension() == ".json";
  EXPECT_GE(size_t(pieces), files) << "no piece reads more than about one file";

  Engine::World whole;
  InstallGame(whole, {.contentDir = kContent});
  EXPECT_EQ(stepped.Scenes().BuildList(), whole.Scenes().BuildList());
  EXPECT_EQ(stepped.Scenes().PersistentScene().Objects().size(), whole.Scenes().PersistentScene().Objects().size());

  // Damaged content stops the pieces with InstallGame's error, the world still untouched:
  // a level, and each piece of the game settings file (its text parsed, checked for keys
  // given twice, then read into its record).
  struct Damage {
    // The damage works on the file's text, because a key given twice or a text cut short cannot be
    // expressed by editing parsed json, as ContentCopy::Edit does.
    const char* file;
    std::function<std::string(const std::string&)> change;  // the file's text
  };
  // The returned function keeps its own copies of from and to, since the parameters are gone by
  // the time it runs. A text without a match comes back unchanged, which the assertion in the loop
  // below reports.
  const auto replaceFirst = [](std::string from, std::string to) {
    return [from, to](const std::string& text) {
      std::string changed = text;
      const size_t at = changed.find(from);
      if (at != std::string::npos) changed.replace(at, from.size(), to);
      return changed;
    };
  };
  // The four damages are an unknown key in a level, a settings text cut in half that no longer
  // parses, a second "levels" key beside the existing one, and a levels list that becomes empty
  // while its former entries move under the unknown key x.
  const std::vector<Damage> damages = {
      {"levels/Level2Scene.json",
       [](const std::string& text) {
         nlohmann::json j = nlohmann::json::parse(text);
         j["fogEnd"] = 10;
         return j.dump(2);
       }},
      {"settings/GameSettings.json", [](const std::string& text) { return text.substr(0, text.size() / 2); }},
      {"settings/GameSettings.json", replaceFirst("\"levelsSettings\": {", "\"levelsSettings\": {\"levels\": [], ")},
      {"settings/GameSettings.json", replaceFirst("\"levels\": [", "\"levels\": [] , \"x\": [")},
  };
  for (const Damage& damage : damages) {
    ContentCopy content;
    std::string text;
    {
      // The block closes the file again before it is opened for writing below.
      std::ifstream in(content.dir() / damage.file);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string damaged = damage.change(text);
    // Guards against a damage that no longer finds its text after a change of the content, which
    // would leave the file intact and test nothing.
    ASSERT_NE(damaged, text) << damage.file;
    std::ofstream(content.dir() / damage.file, std::ios::trunc) << damaged;
    std::string expected;
    // The error of the install in one go is the yardstick for the install in pieces. If nothing is
    // thrown, expected stays empty and the assertion on the file name below stops the test.
    try {
      Engine::World whole;
      InstallGame(whole, {.contentDir = content.dir()});
    } catch (const Settings::ContentError& error) {
      expected = error.what();
    }
    SCOPED_TRACE(expected);
    ASSERT_NE(expected.find(std::filesystem::path(damage.file).filename().string()), std::string::npos);
    Engine::World broken;
    GameInstall failing(broken, {.contentDir = content.dir()});
    try {
      // The work happens in the condition, so the body is empty. Only the error is of interest,
      // whichever piece raises it.
      while (failing.Step()) {
      }
      ADD_FAILURE() << "no content error";
    } catch (const Settings::ContentError& error) {
      // The whole message is compared, which includes the path, so both installs must read the
      // same folder.
      EXPECT_EQ(error.what(), expected);
    }
    EXPECT_TRUE(broken.Scenes().PersistentScene().Objects().empty());
  }
}

// Repeated ids are resolved as before (the first in list order wins), but not silently: the
// start warns, naming both records.
TEST(GameBootTest, RepeatedCarAndProfileIdsAreWarnedAboutNamingBoth) {
  ContentCopy content;
  // Appends a changed copy of the first car and an unchanged copy of the third profile. A warning
  // is expected for both, so it depends on the repeated id and not on whether the records differ.
  content.Edit("settings/GameSettings.json", [](nlohmann::json& j) {
    auto second = j["carsSettings"]["cars"][0];
    second["maxSpeed"] = 1;
    j["carsSettings"]["cars"].push_back(second);
    j["aiSettings"]["aiDataList"].push_back(j["aiSettings"]["aiDataList"][2]);
  });
  // The edited file is read back so that the expected indexes and ids follow the content. The
  // appended records are the last ones, hence size() - 1.
  const nlohmann::json game = nlohmann::json::parse(std::ifstream(content.dir() / "settings" / "GameSettings.json"));
  const size_t car = game["carsSettings"]["cars"].size() - 1;
  const size_t profile = game["aiSettings"]["aiDataList"].size() - 1;
  auto log = std::make_shared<Engine::Log>();
  log->SetCapture(true);
  Engine::WorldConfig config;
  config.log = log;
  Engine::World world(config);
  InstallGame(world, {.contentDir = content.dir()});
  std::vector<std::string> warnings;
  for (const std::string& line : log->Lines())
    if (line.find("is taken by") != std::string::npos) warnings.push_back(line);
  const std::string file = (content.dir() / "settings" / "GameSettings.json").string();
  // Comparing whole lists also demands that there are exactly two warnings, with the car before
  // the profile. The ids are written with dump(), as they stand in the json, so a text id would
  // appear in quotes.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "[WARN] Content: " + file + ": carsSettings.cars[" + std::to_string(car) + "]: id " +
                              game["carsSettings"]["cars"][0]["id"].dump() +
                              " is taken by carsSettings.cars[0], which is used (the first in list order wins); "
                              "this one is not",
                          "[WARN] Content: " + file + ": aiSettings.aiDataList[" + std::to_string(profile) + "]: id " +
                              game["aiSettings"]["aiDataList"][2]["id"].dump() +
                              " is taken by aiSettings.aiDataList[2], which is used (the first in list order wins); "
                              "this one is not"}));
}

TEST(GameBootTest, MissingSettingsFileIsAContentError) {
  ContentCopy content;
  std::filesystem::remove(content.dir() / "settings" / "UISettings.json");
  Engine::World world;
  // Only a ContentError is caught. Any other exception, such as a bare file or parse error, would
  // leave the test body and fail the test.
  try {
    InstallGame(world, {.contentDir = content.dir()});
    FAIL() << "no content error";
  } catch (const Settings::ContentError& error) {
    EXPECT_NE(std::string(error.what()).find("UISettings.json"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace TessarinFramework::Game
