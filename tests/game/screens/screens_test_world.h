#pragma once
// ScreensTestWorld: the game's whole-run objects and the start-up UI scene with its screens
// (HUD, remote control, finish, reward progress) and GameService, for the screens' tests.
// Signals are fired on the real bus, taps go through the real input, and "Level1Scene" /
// "Level2Scene" are empty stand-ins the level manager can load.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "game/boot/boot_test_world.h"
#include "game/content/rewards_file.h"
#include "game/content/shipped_models.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/presentation_scenes.h"
#include "game/signals/game_signals.h"
#include "game/views/collect_progress_view.h"

namespace TessarinFramework::Game::Testing {

// Default records with lap counts per level (level 1 first).
inline GameSettingsFiles ScreenSettings(std::vector<int> laps = {3}, std::vector<std::string> order = {}) {
  GameSettingsFiles files = MakeSettings({"PreparationScene"}, std::move(order));
  files.game.levelsSettings.levels.clear();
  for (int n : laps) files.game.levelsSettings.levels.push_back({n});
  return files;
}

class ScreensTestWorld : public BootTestWorld {
 public:
  // The cars the presentation scenes show: three shipped models.
  static std::vector<Scenes::PresentedCar> ShownCars() {
    const auto& models = ShippedModels();
    return {{models.FindCar("hatchback"), glm::vec4(1.f)},
            {models.FindCar("van"), glm::vec4(1.f, 0.f, 0.f, 1.f)},
            {models.FindCar("buggy"), glm::vec4(0.f, 0.f, 1.f, 1.f)}};
  }

  struct Options {
    GameSettingsFiles settings = ScreenSettings();
    Scenes::RewardsFile rewards = Scenes::RewardsFile::BuiltIn();
    int storedLevel = 0;  // 0: none stored (level 1)
    // Scenes after the start-up ones; the presentation scenes get their real builders, any
    // other name is an empty stand-in.
    std::vector<std::string> levelScenes = {"Level1Scene", "Level2Scene"};
    bool holdInTheFirstFrame = false;  // the finger is down when the screens run their first frame
  };

  ScreensTestWorld() : ScreensTestWorld(Options{}) {}
  explicit ScreensTestWorld(GameSettingsFiles settings) : ScreensTestWorld(Options{.settings = std::move(settings)}) {}
  explicit ScreensTestWorld(Options options)
      : BootTestWorld(BuildList(options.levelScenes), std::move(options.settings)) {
    for (const auto& [name, builder] : std::initializer_list<std::pair<const char*, Engine::SceneBuilder>>{
             {Scenes::kFirstCarScene,
              [](Engine::Scene& scene) { Scenes::BuildFirstCarScene(scene, ShownCars().front()); }},
             {Scenes::kFirstTrackScene,
              [](Engine::Scene& scene) {
                Scenes::BuildFirstTrackScene(scene, ShownCars(), {ShippedModels().FindProp("tree_pine")});
              }},
             {Scenes::kCreatorCharacterScene,
              [](Engine::Scene& scene) { Scenes::BuildCreatorCharacterScene(scene, ShownCars()[2]); }}})
      Scenes().RegisterBuilder(name, builder);
    Scenes().RegisterBuilder(
        "UIScene", [rewards = options.rewards](Engine::Scene& scene) { Scenes::BuildUISceneWith(scene, rewards); });
    if (options.storedLevel > 0) Storage().SetInt(Managers::LevelsManager::kCurrentLevelKey, options.storedLevel);
    MakeProjectLive();
    LoadScene("UIScene");
    if (options.holdInTheFirstFrame) Press();
    Step();  // the screens' first frame: they hide what they hide before it
  }

  static std::vector<std::string> BuildList(const std::vector<std::string>& levels) {
    std::vector<std::string> list = {"EntryPointScene", "PreparationScene", "UIScene"};
    list.insert(list.end(), levels.begin(), levels.end());
    return list;
  }

  // The first component of a type among the loaded scenes, inactive objects included.
  template <class T>
  T& Get() {
    auto all = GetWorld().FindAll<T>(true);
    EXPECT_FALSE(all.empty()) << "no component of the asked type is loaded";
    return *all.front();
  }
  // The object of that name, active or not.
  Engine::GameObject& Object(const std::string& name) {
    auto objects = GetWorld().FindObjectsByName(name);
    EXPECT_FALSE(objects.empty()) << name;
    return *objects.front();
  }
  // Fires a signal on the whole-run bus.
  template <class S>
  void Fire(const S& signal) {
    Bus().Fire(signal);
  }
  // A race of three won by the player at `place` (1 = first) of level `level`.
  void CompleteLevel(int place = 1, int level = 1) {
    std::vector<std::string> leaders = {"Josh", "Stacy"};
    leaders.insert(leaders.begin() + std::min(place - 1, 2), "Player 1");
    Fire(Signals::LevelCompletedSignal(true, place, leaders, level));
  }
  // A tap in the middle of the screen: press in the next frame, release in the one after.
  void TapAndStep() {
    Tap();
    Step(2);
  }
  Engine::StoredSettings& Stored() { return GetWorld().Storage(); }
  int StoredProgressIndex(int absent = 0) {
    return Stored().GetInt(Views::CollectProgressView::kProgressIndexKey, absent);
  }
  float StoredCollectProgress() { return Stored().GetFloat(Views::CollectProgressView::kCollectProgressKey, 0.f); }
};

}  // namespace TessarinFramework::Game::Testing
