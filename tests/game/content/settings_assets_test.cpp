/*
 * Holds the settings files to what the game needs: the shipped JSON must load and survive a write
 * and read, and faulty JSON must give a ContentError with an exact place. Inline documents go
 * through FromJson, while files go through LoadFromFile, for which a fixture makes a temporary
 * folder. A compile-time walk over the records' VisitFields separately checks that numeric fields
 * carry a range and that their defaults obey it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/modules/scene_management/name_pattern.h"
#include "game/content/game_settings_asset.h"
#include "game/content/rewards_file.h"
#include "game/content/scene_management_asset.h"
#include "game/content/settings_reader.h"
#include "game/content/ui_settings_asset.h"

namespace {

namespace fs = std::filesystem;
using namespace TessarinFramework::Game::Settings;

const fs::path kSettingsDir = fs::path(RACER_CONTENT_DIR) / "settings";

// The files the game ships must load, and must hold what the rest of the game relies on.
TEST(SettingsAssets, ShippedFilesLoad) {
  // Declared outside the macro and assigned inside it, so that the loaded asset is still in scope
  // for the checks that follow.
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
  // One matching pattern is enough to make a name a level. The patterns come from the shipped
  // file, so editing them there can break the three expectations below.
  const auto isLevel = [&](const std::string& name) {
    for (const auto& pattern : scenes.settings.LevelNamePatterns()) {
      if (TessarinFramework::Modules::SceneManagement::NamePattern(pattern).Search(name)) return true;
    }
    return false;
  };
  EXPECT_TRUE(isLevel("Level1Scene"));
  EXPECT_TRUE(isLevel("Level12"));
  EXPECT_FALSE(isLevel("PreparationScene"));
}

// What tools write, the game reads back unchanged.
TEST(SettingsAssets, WrittenAssetsReadBackEqual) {
  const auto game = GameSettingsAsset::LoadFromFile(kSettingsDir / "GameSettings.json");
  // Going through dump and parse makes the comparison cover the text form too: a number that lost
  // digits when printed would make the two assets unequal. The word "written" only takes the place
  // of a file name in error messages.
  EXPECT_EQ(GameSettingsAsset::FromJson(nlohmann::json::parse(WriteRecord(game).dump()), "written"), game);
  const auto ui = UISettingsAsset::LoadFromFile(kSettingsDir / "UISettings.json");
  EXPECT_EQ(UISettingsAsset::FromJson(nlohmann::json::parse(WriteRecord(ui).dump()), "written"), ui);
}

struct AssetErrorCase {
  const char* name;
  const char* json;
  // The expected message. ContentFaultsNameFileAndPlace and the otherCases table give it whole,
  // while the game cases of OutOfRangeNumbersNameFileKeyValueAndRange leave out the file name and
  // add it when comparing.
  const char* error;
};

TEST(SettingsAssets, ContentFaultsNameFileAndPlace) {
  // List positions in the messages count from zero, so the fault in the third level is reported at
  // levels[2]. The cases for the unknown key and the AI action also supply one level, because an
  // empty level list is an error of its own, as the last two cases show.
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

  // The first pattern is valid and the second has an unclosed parenthesis, so the message must
  // point at index 1 and not at the list as a whole.
  try {
    (void)SceneManagementAsset::FromJson(
        nlohmann::json::parse(R"({"settings": {"levelNamePatterns": ["Level\\d+", "Level(\\d+"]}})"),
        "SceneManagementSettings.json");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& error) {
    const std::string message = error.what();
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test. The text after the prefix is left open.
    EXPECT_EQ(
        message.rfind("SceneManagementSettings.json: settings.levelNamePatterns[1]: expected a regular expression", 0),
        0u)
        << message;
  }
}

// Walks a record and the element type of every list in it, noting each number listed without
// a Range and each default that lies outside its Range.
struct BoundsAudit {
  // Paths of numbers that VisitFields handed over without a range, such as "GameSettings.a.b".
  std::vector<std::string> unbounded;
  // Full messages from CheckRange, so a failing test prints the value and the range as well as the
  // path.
  std::vector<std::string> defaultsOutside;

  template <class T>
  void Record(const T& record, const std::string& path) {
    // The trailing pack is empty for a field listed without a range and holds the range otherwise,
    // so one lambda serves both forms of the visitor call.
    T::VisitFields(record, [&](const char* name, const auto& field, const auto&... range) {
      Field(field, path.empty() ? std::string(name) : path + "." + name, range...);
    });
  }

  // Chooses by static type. Numbers and colours are checked, optionals and lists are unwrapped,
  // records are walked further, and other types such as bool, string and enum fall through without
  // a note. A field type that contains numbers in some new way needs its own branch here, or its
  // numbers go unnoticed.
  template <class T, class... R>
  void Field(const T& field, const std::string& path, const R&... range) {
    if constexpr ((std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, glm::vec4>) {
      if constexpr (sizeof...(R) == 0) {
        unbounded.push_back(path);
      } else {
        // CheckRange reports by throwing. Catching here lets the audit carry on, so one run lists
        // the bad defaults of many fields instead of stopping at the first.
        try {
          (Detail::CheckRange(field, range, "default", path), ...);
        } catch (const ContentError& error) {
          defaultsOutside.push_back(error.what());
        }
      }
    } else if constexpr (Detail::IsOptional<T>::value || Detail::IsVector<T>::value) {
      // Lists are often empty by default, so a value-initialised element stands in for their
      // contents and the range is passed on to it. For a list of floats that element is 0, so a
      // range that excludes 0 would be reported.
      Field(typename T::value_type{}, path + "[]", range...);
    } else if constexpr (SettingsRecord<T>) {
      Record(field, path);
    }
  }
};

// Every number a designer authors in the settings is bounded, and the records' own defaults
// lie inside the bounds (an absent key keeps its default unchecked).
TEST(SettingsAssets, EveryAuthoredNumberHasARangeHoldingItsDefault) {
  BoundsAudit audit;
  // A default GameSettingsAsset has no levels and FromJson would refuse it, but the audit visits
  // the fields directly and never meets that check.
  audit.Record(GameSettingsAsset{}, "GameSettings");
  audit.Record(UISettingsAsset{}, "UISettings");
  // The reward's group is bounded by the rewards file's own check (tested with it).
  audit.Record(TessarinFramework::Game::Scenes::RewardModelData{}, "rewards[].model");
  // Comparing with an empty vector, not checking a size, makes a failure print the offending
  // paths.
  EXPECT_EQ(audit.unbounded, std::vector<std::string>{});
  EXPECT_EQ(audit.defaultsOutside, std::vector<std::string>{});
}

TEST(SettingsAssets, OutOfRangeNumbersNameFileKeyValueAndRange) {
  const std::string file = "content/settings/GameSettings.json";
  const std::string levels = R"("levelsSettings": {"levels": [{}]})";
  // The values lie on the wrong side of one end of their range: 61 against an upper end of 60, or
  // 0 laps against a lower end of 1.
  const std::vector<AssetErrorCase> gameCases = {
      {"countdown", R"({"genericSettings": {"startRaceDelay": 61}})",
       "genericSettings.startRaceDelay: 61 is out of range [0, 60]"},
      {"negative reset time", R"({"genericSettings": {"resetCarTime": -2}})",
       "genericSettings.resetCarTime: -2 is out of range [0, 60]"},
      {"no laps", R"({"levelsSettings": {"levels": [{}, {"circles": 0}]}})",
       "levelsSettings.levels[1].circles: 0 is out of range [1, 99]"},
      {"top speed of zero", R"({"carsSettings": {"cars": [{"maxSpeed": 0}]}})",
       "carsSettings.cars[0].maxSpeed: 0 is out of range [0.1, 1000]"},
      {"chance above certainty", R"({"aiSettings": {"aiDataList": [{"chanceBelowSpeedOnTurnPercent": 100.5}]}})",
       "aiSettings.aiDataList[0].chanceBelowSpeedOnTurnPercent: 100.5 is out of range [0, 100]"},
      {"distance past a lap", R"({"aiSettings": {"aiDataList": [{"aroundPlayer": [{"toDistance": 1.5}]}]}})",
       "aiSettings.aiDataList[0].aroundPlayer[0].toDistance: 1.5 is out of range [-1, 1]"},
  };
  for (const auto& c : gameCases) {
    SCOPED_TRACE(c.name);
    // Every case also names a level, so only the range can fail.
    auto json = nlohmann::json::parse(c.json);
    // The "no laps" case brings its own levels and must keep them, since its fault is in the
    // second one. The other cases get one default level added.
    if (!json.contains("levelsSettings"))
      json["levelsSettings"] = nlohmann::json::parse("{" + levels + "}")["levelsSettings"];
    try {
      (void)GameSettingsAsset::FromJson(json, file);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
      EXPECT_EQ(std::string(error.what()), file + ": " + c.error);
    }
  }

  const std::vector<AssetErrorCase> otherCases = {
      {"a fill that never ends", R"({"collectProgressSettings": {"progressFillingSpeed": 0}})",
       "UISettings.json: collectProgressSettings.progressFillingSpeed: 0 is out of range [0.01, 100]"},
      {"colour brighter than white", R"({"rewards": [{"group": 1, "model": {"color": [1, 1.2, 1, 1]}}]})",
       "rewards.json: rewards[0].model.color[1]: 1.2 is out of range [0, 1]"},
  };
  for (const auto& c : otherCases) {
    SCOPED_TRACE(c.name);
    const auto json = nlohmann::json::parse(c.json);
    try {
      // The top-level key decides which reader gets the document, so one table can serve two file
      // types.
      if (json.contains("rewards")) {
        (void)TessarinFramework::Game::Scenes::RewardsFile::FromJson(json, "rewards.json");
      } else {
        (void)UISettingsAsset::FromJson(json, "UISettings.json");
      }
      ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder name, so the tests of this fixture don't share
    // files or delete each other's folder.
    dir_ = fs::temp_directory_path() /
           ("settings_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the caller opens the path. Binary mode keeps line ends as given.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  fs::path dir_;
};

TEST_F(SettingsFileTest, MissingOrBrokenFilesAreContentErrorsNamingTheFile) {
  struct Case {
    const char* name;
    fs::path file;
    const char* fragment;
  };
  // Building the table also creates the files, which works because SetUp has already made the
  // folder. Absent.json is deliberately not written. The broken file has a comma before the
  // closing brace and a line break after it.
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
      EXPECT_EQ(message.rfind(c.file.string() + c.fragment, 0), 0u) << message;
      // A parse error must be folded into one line and lose the JSON library's own
      // "[json.exception" prefix, so that the message reads like the other content errors.
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
      EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
    }
  }
}

TEST_F(SettingsFileTest, FileNameLeadsTheMessageOfAFieldError) {
  const auto file = Write("UISettings.json", R"({"finishSettings": {"showDelay": [1]}})");
  try {
    (void)UISettingsAsset::LoadFromFile(file);
    ADD_FAILURE() << "no error";
  } catch (const ContentError& error) {
    // LoadFromFile puts the path as it was given in front, folder included, not just the bare file
    // name.
    EXPECT_EQ(std::string(error.what()), file.string() + ": finishSettings.showDelay: expected number, got list");
  }
}

}  // namespace
