/*
 * Runs the settings readers over the JSON files in the content folder and over small faulty
 * inputs, pinning both the values the game needs and the text of the errors. Input takes one of
 * two routes: LoadFromFile reads a path, while FromJson takes parsed JSON plus a label, and that
 * path or label then opens the error message. The fixture supplies a temporary folder for faults
 * that need a real file. In the error checks the line after the reader call records a failure, so
 * a reader that accepts bad input cannot pass unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game/settings/game_settings_asset.h"
#include "game/settings/scene_management_asset.h"
#include "game/settings/settings_reader.h"
#include "game/settings/ui_settings_asset.h"

namespace {

namespace fs = std::filesystem;
using namespace TessarinFramework::Game::Settings;

// RACER_CONTENT_DIR must reach the compiler as a quoted path, because it is passed straight to
// fs::path.
const fs::path kSettingsDir = fs::path(RACER_CONTENT_DIR) / "settings";

// The files the game ships must load, and must hold what the rest of the game relies on.
TEST(SettingsAssets, ShippedFilesLoad) {
  // Declared outside the assertion because the macro runs its statement in a block of its own. A
  // failed load ends the test there, so the checks below do not judge a default-constructed asset.
  GameSettingsAsset game;
  ASSERT_NO_THROW(game = GameSettingsAsset::LoadFromFile(kSettingsDir / "GameSettings.json"));
  EXPECT_FALSE(game.levelsSettings.levels.empty());
  EXPECT_FALSE(game.carsSettings.cars.empty());
  EXPECT_FALSE(game.aiSettings.aiDataList.empty());

  ASSERT_NO_THROW((void)UISettingsAsset::LoadFromFile(kSettingsDir / "UISettings.json"));

  SceneManagementAsset scenes;
  ASSERT_NO_THROW(scenes = SceneManagementAsset::LoadFromFile(kSettingsDir / "SceneManagementSettings.json"));
  const auto& excluded = scenes.settings.ExcludeSceneNames();
  EXPECT_NE(std::find(excluded.begin(), excluded.end(), "PreparationScene"), excluded.end())
      << "start-up would load the loading screen a second time";
  EXPECT_EQ(scenes.settings.FirstSceneName(), "EntryPointScene");
  // One matching pattern is enough, and regex_search accepts a match anywhere in the name. A
  // pattern such as Level\d+ therefore finds "Level1" inside "Level1Scene", where regex_match
  // would refuse it for the trailing "Scene".
  const auto isLevel = [&](const std::string& name) {
    for (const auto& pattern : scenes.settings.LevelNamePatterns()) {
      if (std::regex_search(name, std::regex(pattern))) return true;
    }
    return false;
  };
  EXPECT_TRUE(isLevel("Level1Scene"));
  EXPECT_TRUE(isLevel("Level12"));
  EXPECT_FALSE(isLevel("PreparationScene"));
}

// What tools write, the game reads back unchanged.
TEST(SettingsAssets, WrittenAssetsReadBackEqual) {
  // The record goes through text (written, dumped, parsed, read again) rather than being handed
  // over as a JSON value, so the number and string formatting is covered too. A field that is read
  // but not written would come back as its default and break the equality whenever the file holds
  // another value.
  const auto game = GameSettingsAsset::LoadFromFile(kSettingsDir / "GameSettings.json");
  EXPECT_EQ(GameSettingsAsset::FromJson(nlohmann::json::parse(WriteRecord(game).dump()), "written"), game);
  const auto ui = UISettingsAsset::LoadFromFile(kSettingsDir / "UISettings.json");
  EXPECT_EQ(UISettingsAsset::FromJson(nlohmann::json::parse(WriteRecord(ui).dump()), "written"), ui);
}

// One faulty input and the complete message it must produce. The text is compared for equality, so
// a change of wording in the reader has to be repeated here.
struct AssetErrorCase {
  const char* name;
  const char* json;
  const char* error;
};

TEST(SettingsAssets, ContentFaultsNameFileAndPlace) {
  // List places count from zero: two empty objects come first and pass, so the fault in the third
  // is reported at [2]. The order-list case holds no levels and still expects its field error,
  // which means field errors must come before the check for at least one level.
  const std::vector<AssetErrorCase> gameCases = {
      {"nested list element", R"({"levelsSettings": {"levels": [{}, {}, {"circles": "3"}]}})",
       "content/settings/GameSettings.json: levelsSettings.levels[2].circles: expected int, got string"},
      {"order list entry", R"({"genericSettings": {"TODO_OrderScenes": [{}, {}, {"IsShowAdsAfter": "no"}]}})",
       "content/settings/GameSettings.json: genericSettings.TODO_OrderScenes[2].IsShowAdsAfter: expected "
       "bool, "
       "got string"},
      {"unknown top-level key", R"({"levels": [], "levelsSettings": {"levels": [{}]}})",
       "content/settings/GameSettings.json: levels: unknown key (known keys: genericSettings, "
       "levelsSettings, "
       "carsSettings, aiSettings)"},
      {"ai action",
       R"({"levelsSettings": {"levels": [{}]}, "aiSettings": {"aiDataList": [{"aroundPlayer": [{"action": true}]}]}})",
       "content/settings/GameSettings.json: aiSettings.aiDataList[0].aroundPlayer[0].action: expected one of "
       "None, "
       "HoldSpeed, RandomSpeed, BelowSpeed, RaiseSpeed, RaiseSpeedWithFailTurn, got bool"},
      {"no level data", R"({"levelsSettings": {"levels": []}})",
       "content/settings/GameSettings.json: levelsSettings.levels: expected at least one LevelData entry, "
       "got none"},
      {"levels absent keeps the empty default", R"({})",
       "content/settings/GameSettings.json: levelsSettings.levels: expected at least one LevelData entry, "
       "got none"},
  };
  for (const auto& c : gameCases) {
    SCOPED_TRACE(c.name);
    try {
      (void)GameSettingsAsset::FromJson(nlohmann::json::parse(c.json), "content/settings/GameSettings.json");
      // Reached when nothing was thrown. It does not end the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }

  try {
    (void)UISettingsAsset::FromJson(
        nlohmann::json::parse(R"({"hudSettings": {"remoteControl": {"mainPressSpeed": "fast"}}})"), "UISettings.json");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& error) {
    EXPECT_EQ(std::string(error.what()),
              "UISettings.json: hudSettings.remoteControl.mainPressSpeed: expected number, got string");
  }

  // After JSON unescaping the first pattern is Level\d+, which is valid, and the second is
  // Level(\d+ with its group left open, so the error must point at index 1.
  try {
    (void)SceneManagementAsset::FromJson(
        nlohmann::json::parse(R"({"settings": {"levelNamePatterns": ["Level\\d+", "Level(\\d+"]}})"),
        "SceneManagementSettings.json");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& error) {
    const std::string message = error.what();
    // Searching backwards from position 0 can match at the very start and nowhere else, so a
    // result of 0 means "begins with". What follows the prefix is left open and merely printed on
    // failure.
    EXPECT_EQ(
        message.rfind("SceneManagementSettings.json: settings.levelNamePatterns[1]: expected a regular expression", 0),
        0u)
        << message;
  }
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests of this fixture running side by side do
    // not delete each other's files.
    dir_ = fs::temp_directory_path() /
           ("settings_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    // The stream is a temporary and closes at the end of this statement, so the text is written
    // out before a reader opens the path. Binary mode keeps line ends as given on every platform.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  fs::path dir_;
};

TEST_F(SettingsFileTest, MissingOrBrokenFilesAreContentErrorsNamingTheFile) {
  struct Case {
    const char* name;
    fs::path file;
    // Follows directly after the file's path in the expected message, hence the leading colon.
    const char* fragment;
  };
  // Absent.json is deliberately not written. The other two are created while this list is being
  // built, which works because SetUp has already made the folder.
  const std::vector<Case> cases = {
      {"missing", dir_ / "Absent.json", ": cannot open the file"},
      {"not JSON", Write("Broken.json", "{\"finishSettings\": {\"showDelay\": 1,}\n}"), ": invalid JSON: "},
      {"empty", Write("Empty.json", ""), ": invalid JSON: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)UISettingsAsset::LoadFromFile(c.file);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
      const std::string message = error.what();
      // Beyond the prefix, the message must stay on one line and must not carry the tag that
      // nlohmann::json puts at the front of its own exception texts.
      EXPECT_EQ(message.rfind(c.file.string() + c.fragment, 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
      EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
    }
  }
}

TEST_F(SettingsFileTest, FileNameLeadsTheMessageOfAFieldError) {
  // This file is valid JSON, so it gets past opening and parsing and fails at a field. The full
  // path must then stand where FromJson would put its label.
  const auto file = Write("UISettings.json", R"({"finishSettings": {"showDelay": [1]}})");
  try {
    (void)UISettingsAsset::LoadFromFile(file);
    ADD_FAILURE() << "no error";
  } catch (const ContentError& error) {
    EXPECT_EQ(std::string(error.what()), file.string() + ": finishSettings.showDelay: expected number, got list");
  }
}

}  // namespace
