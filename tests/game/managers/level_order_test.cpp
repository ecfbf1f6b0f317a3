// The shipped level order: over 200 levels no race track comes back within five levels, also
// across the wrap-around, and every level number plays its track with the laps it was tuned
// with (the laps list cycles on its own, so it has to line up with the order and the
// level-scene list).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "game/boot/boot_test_world.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Managers {
namespace {

using Engine::Testing::kContent;

TEST(LevelOrderTest, NoTrackComesBackWithinFiveLevelsAndEachKeepsItsLaps) {
  const auto game = Settings::GameSettingsAsset::LoadFromFile(kContent / "settings" / "GameSettings.json");
  const auto sceneManagement =
      nlohmann::json::parse(std::ifstream(kContent / "settings" / "SceneManagementSettings.json"));
  std::vector<std::string> buildList;
  const auto scenes = nlohmann::json::parse(std::ifstream(kContent / "build_list.json"))["scenes"];
  for (const std::string entry : scenes) {
    std::string name = entry.substr(entry.find('/') + 1);
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    buildList.push_back(name);
  }
  GameSettingsFiles settings;
  settings.sceneManagement.excludeSceneNames =
      sceneManagement["settings"]["excludeSceneNames"].get<std::vector<std::string>>();
  settings.game = game;
  Testing::BootTestWorld world(buildList, settings);
  world.MakeProjectLive();

  const std::regex race("Level\\d+Scene");
  std::vector<std::string> played;
  std::map<std::string, int> lapsOfTrack;
  for (int level = 1; level <= 200; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::string scene = world.Levels().ResolveSceneName(level);
    played.push_back(scene);
    if (!std::regex_match(scene, race)) continue;
    for (size_t back = 2; back <= 6 && back <= played.size(); ++back)
      EXPECT_NE(played[played.size() - back], scene) << "raced again " << back - 1 << " levels later";
    const int laps = game.levelsSettings.GetLevelData(level).Circles();
    const auto [it, first] = lapsOfTrack.emplace(scene, laps);
    EXPECT_EQ(it->second, laps) << scene << " first raced with " << it->second << " laps";
  }
  EXPECT_GE(lapsOfTrack.size(), 30u);
}

}  // namespace
}  // namespace TessarinFramework::Game::Managers
