/*
 * Checks how the settings records answer lookups, on short lists built in memory. Levels are found
 * by a number counted from 1 that wraps round the list, scene names and ad flags by an index
 * counted from 0, and cars and AI profiles by id. Each lookup is also asked for something its list
 * does not hold, where the answer is a default value or a null pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/ai_settings.h"
#include "game/content/cars_settings.h"
#include "game/content/generic_settings.h"
#include "game/content/levels_settings.h"

namespace {

namespace GameSettings = TessarinFramework::Game::Settings::Game;

TEST(LevelsSettings, GetLevelDataRepeatsTheListCyclically) {
  GameSettings::LevelsSettings settings;
  // The two circle counts differ, so each answer shows which record was picked. The place is the
  // number less one, wrapped by the list's length: 101 gives 100, which wraps to place 0 and 2
  // circles, while 0 gives -1, which wraps to place 1 and 5 circles.
  settings.levels = {GameSettings::LevelData{2}, GameSettings::LevelData{5}};
  struct Case {
    int32_t levelNumber;
    int32_t circles;
  };
  // Levels count from 1; numbers below 1 wrap backwards instead of reading before the list.
  const std::vector<Case> cases = {{1, 2}, {2, 5}, {3, 2}, {4, 5}, {101, 2}, {0, 5}, {-1, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(settings.GetLevelData(c.levelNumber).Circles(), c.circles) << "level " << c.levelNumber;
  }
}

TEST(LevelsSettings, EmptyListAnswersANewLevelData) {
  // With no records there is no length to wrap by, so each number gets a default LevelData, whose
  // circle count is 3.
  const GameSettings::LevelsSettings settings;
  EXPECT_EQ(settings.GetLevelData(1), GameSettings::LevelData{});
  EXPECT_EQ(settings.GetLevelData(7).Circles(), 3);
}

TEST(GenericSettings, OrderListNamesTheFirstLevelsAndDecidesTheirAds) {
  GameSettings::GenericSettings settings;
  settings.TODO_OrderScenes = {{false, "A"}, {true, "B"}, {false, ""}};
  struct Case {
    int32_t levelIndex;
    std::string name;
    bool showAds;
  };
  const std::vector<Case> cases = {
      {0, "A", false}, {1, "B", true},
      {2, "", false},  // an empty name takes the level-scene list; its ad flag still applies
      {3, "", true},   // past the list: no name, ads after every level
      {-1, "", true},  // a level number below 1 is treated as past the list, never indexed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settings.GetName(c.levelIndex), c.name) << "index " << c.levelIndex;
    EXPECT_EQ(settings.IsShowAds(c.levelIndex), c.showAds) << "index " << c.levelIndex;
  }
}

TEST(CarsSettings, GetCarDataFindsTheFirstRecordWithTheIdOrNone) {
  GameSettings::CarsSettings settings;
  EXPECT_EQ(settings.GetCarData(0), nullptr) << "empty list";

  GameSettings::CarData first;
  first.id = 1;
  first.maxSpeed = 20.0f;
  // Same id, different speed: the speed and the address below tell which of the two was found.
  GameSettings::CarData duplicate = first;
  duplicate.maxSpeed = 99.0f;
  GameSettings::CarData other;
  other.id = 2;
  settings.cars = {first, other, duplicate};

  ASSERT_NE(settings.GetCarData(1), nullptr);
  // The pointer leads into the vector, so it holds only until the list is reallocated.
  EXPECT_EQ(settings.GetCarData(1), &settings.cars[0]) << "the record itself, not a copy";
  EXPECT_EQ(settings.GetCarData(1)->MaxSpeed(), 20.0f);
  EXPECT_EQ(settings.GetCarData(2), &settings.cars[1]);
  EXPECT_EQ(settings.GetCarData(3), nullptr);
}

TEST(CarsSettings, CloneIsEqualButSeparate) {
  GameSettings::CarData record;
  record.id = 4;
  record.maxSpeed = 31.0f;
  GameSettings::CarData clone = record.Clone();
  EXPECT_EQ(clone, record);
  clone.maxSpeed = 12.0f;
  EXPECT_EQ(record.MaxSpeed(), 31.0f);
}

TEST(AISettings, GetAIDataFindsTheFirstProfileWithTheIdOrNone) {
  GameSettings::AISettings settings;
  GameSettings::AIData a;
  a.id = 5;
  a.maxSpeedPercent = 80.0f;
  GameSettings::AIData b = a;
  // Both profiles keep id 5, so only the address can show that the earlier one wins.
  b.maxSpeedPercent = 10.0f;
  settings.aiDataList = {a, b};
  ASSERT_NE(settings.GetAIData(5), nullptr);
  EXPECT_EQ(settings.GetAIData(5), &settings.aiDataList[0]);
  EXPECT_EQ(settings.GetAIData(0), nullptr);
}

}  // namespace
