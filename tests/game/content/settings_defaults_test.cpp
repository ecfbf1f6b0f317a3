/*
 * Pins the values that freshly made settings records hold and checks that read-only properties
 * return the fields they are named after. Both tests collect pairs of numbers in a DefaultCase
 * table and compare them in one loop, so a failure names the field. The first uses untouched
 * records. The second first fills the numeric fields with distinct numbers through ForEachField,
 * because equal defaults would hide a mix-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "framework/modules/scene_management/scene_management_settings.h"
#include "game/content/ai_settings.h"
#include "game/content/cars_settings.h"
#include "game/content/collect_progress_settings.h"
#include "game/content/finish_settings.h"
#include "game/content/generic_settings.h"
#include "game/content/hud_settings.h"
#include "game/content/levels_settings.h"
#include "game/tag_consts.h"
#include "game/todo_static.h"

namespace {

namespace GameSettings = TessarinFramework::Game::Settings::Game;
namespace UISettings = TessarinFramework::Game::Settings::UI;
using TessarinFramework::Game::AIAction;
using TessarinFramework::Modules::SceneManagement::SceneManagementSettings;

// A field's value and the value it should have, both widened to double.
struct DefaultCase {
  // Accepts any mix of int, float, bool and enum-as-int, so one table can hold them all. Widening
  // a float or a 32-bit int to double is exact, which is why the loops can compare with plain
  // equality.
  template <class A, class E>
  DefaultCase(const char* name, A actualValue, E expectedValue)
      : field(name), actual(static_cast<double>(actualValue)), expected(static_cast<double>(expectedValue)) {}

  const char* field;
  double actual;
  double expected;
};

// The values a newly made record holds, field by field as the game's text states them.
TEST(SettingsDefaults, NewRecordsHoldTheStatedValues) {
  // The records are const and get no initialiser, which the language allows only if their types
  // initialise themselves. A plain field added without a default would therefore stop this test
  // from compiling.
  const GameSettings::CarData car;
  const GameSettings::CarsSettings cars;
  const GameSettings::AIData ai;
  const GameSettings::AIData::RangeAction range;
  const GameSettings::GenericSettings generic;
  const GameSettings::GenericSettings::TODO_ScenesData scene;
  const GameSettings::LevelData level;
  const UISettings::HUDSettings::RemoteControlSettings remote;
  const UISettings::FinishSettings finish;
  const UISettings::CollectProgressSettings progress;

  // Fractions need the f suffix: 0.1f widened to double is not the double 0.1, so an expected
  // value written as 0.1 would not match a float field. Whole numbers can be plain ints, and false
  // and true count as 0 and 1.
  const std::vector<DefaultCase> cases = {
      {"CarData.id", car.id, 0},
      {"CarData.startSpeed", car.startSpeed, 1},
      {"CarData.speed", car.speed, 5},
      {"CarData.maxSpeed", car.maxSpeed, 15},
      {"CarData.brakeSpeed", car.brakeSpeed, 10},
      {"CarData.driftAngleMultiplier", car.driftAngleMultiplier, 2},
      {"CarData.driftSpeed", car.driftSpeed, 1},
      {"CarData.startSpeedDrift", car.startSpeedDrift, 10},
      {"CarData.tiltDrift", car.tiltDrift, 15},
      {"CarData.tiltSpeedDrift", car.tiltSpeedDrift, 3},
      {"CarData.departureForce", car.departureForce, 100},
      {"CarData.departureRotation", car.departureRotation, 10},
      {"CarData.departureAxisYRotation", car.departureAxisYRotation, 100},
      {"CarData.rageModeDuration", car.rageModeDuration, 2},
      {"CarsSettings.globalDriftSpeed", cars.globalDriftSpeed, 0.1f},
      {"CarsSettings.globalDepartureForce", cars.globalDepartureForce, 1},
      {"CarsSettings.globalDepartureRotation", cars.globalDepartureRotation, 1},
      {"CarsSettings.globalDepartureAxisYRotation", cars.globalDepartureAxisYRotation, 1},
      {"AIData.id", ai.id, 0},
      {"AIData.minSpeedPercent", ai.minSpeedPercent, 0},
      {"AIData.maxSpeedPercent", ai.maxSpeedPercent, 100},
      {"AIData.chanceRaiseSpeedOnLinePercent", ai.chanceRaiseSpeedOnLinePercent, 90},
      {"AIData.chanceBelowSpeedOnLinePercent", ai.chanceBelowSpeedOnLinePercent, 10},
      {"AIData.chanceRaiseSpeedOnTurnPercent", ai.chanceRaiseSpeedOnTurnPercent, 20},
      {"AIData.chanceBelowSpeedOnTurnPercent", ai.chanceBelowSpeedOnTurnPercent, 100},
      {"RangeAction.fromDistance", range.fromDistance, 0.01f},
      {"RangeAction.toDistance", range.toDistance, 0.02f},
      {"RangeAction.action", static_cast<int>(range.action), static_cast<int>(AIAction::None)},
      {"RangeAction.chanceAction", range.chanceAction, 0},
      {"GenericSettings.resetCarTime", generic.resetCarTime, 2},
      {"GenericSettings.startRaceDelay", generic.startRaceDelay, 3},
      {"TODO_ScenesData.IsShowAdsAfter", scene.IsShowAdsAfter, false},
      {"LevelData.circles", level.circles, 3},
      {"RemoteControlSettings.isFixedMovementVertical", remote.isFixedMovementVertical, true},
      {"RemoteControlSettings.mainInclineAngle", remote.mainInclineAngle, 15},
      {"RemoteControlSettings.mainPressSpeed", remote.mainPressSpeed, 1},
      {"RemoteControlSettings.mainPressDeep", remote.mainPressDeep, 1},
      {"RemoteControlSettings.mainPressAngle", remote.mainPressAngle, 5},
      {"RemoteControlSettings.triggerPressAngle", remote.triggerPressAngle, 30},
      {"RemoteControlSettings.triggerPressSpeed", remote.triggerPressSpeed, 1},
      {"FinishSettings.showDelay", finish.showDelay, 1},
      {"FinishSettings.tapToContinueDelay", finish.tapToContinueDelay, 2},
      {"CollectProgressSettings.tapToContinueDelay", progress.tapToContinueDelay, 2},
      {"CollectProgressSettings.progressFillingSpeed", progress.progressFillingSpeed, 1},
      {"CollectProgressSettings.betweenItemsDelay", progress.betweenItemsDelay, 1},
      {"TODO_Static.ProgressCount", TODO_Static::ProgressCount, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;

  // Lists, strings and names.
  EXPECT_TRUE(cars.cars.empty());
  EXPECT_TRUE(ai.aroundPlayer.empty());
  EXPECT_TRUE(GameSettings::AISettings{}.aiDataList.empty());
  EXPECT_TRUE(generic.TODO_OrderScenes.empty());
  EXPECT_EQ(scene.NameScene, "");
  // These are the values in effect when a settings file leaves the keys out. By default no scene
  // is excluded, so the exclusion of PreparationScene has to come from the shipped JSON.
  const SceneManagementSettings sceneManagement;
  EXPECT_EQ(sceneManagement.FirstSceneName(), "EntryPointScene");
  EXPECT_TRUE(sceneManagement.ExcludeSceneNames().empty());
  // The doubled backslash is C++ escaping, so the pattern text is Level\d+. Vector equality also
  // fixes the order of the two patterns.
  EXPECT_EQ(sceneManagement.LevelNamePatterns(), (std::vector<std::string>{"Level\\d+Scene", "Level\\d+"}));

  using TessarinFramework::Game::TagConsts;
  // Wrapping the constant in std::string makes the comparison go by text and not by address.
  EXPECT_EQ(std::string(TagConsts::TURN_DRIFT), "Drift");
  EXPECT_EQ(std::string(TagConsts::START_LINE), "StartLine");
  EXPECT_EQ(std::string(TagConsts::CAR), "Car");
  EXPECT_EQ(std::string(TagConsts::ARROW_ENTER), "ArrowEnter");
  EXPECT_EQ(std::string(TagConsts::ARROW_EXIT), "ArrowExit");
}

// Each read-only property must answer its own field: a record whose fields all differ shows
// a property wired to the wrong one.
TEST(SettingsDefaults, PropertiesAnswerTheirOwnField) {
  // Defaults would not do for this test: startSpeed and driftSpeed both start at 1, so a property
  // returning the wrong one of them would still pass.
  GameSettings::CarData car;
  GameSettings::AIData ai;
  // Shared by both ForEachField calls and not reset between them. The fourteen numbers of CarData
  // take 1 to 14 and the seven of AIData take 15 to 21, so no two fields hold the same value.
  // Numbers this small are exact in float and int alike.
  float next = 1.0f;
  // Takes the field by reference so that the assignment reaches the record. It has no parameter
  // for a range, so it fits ForEachField, which passes just the name and the field.
  auto numberEachField = [&next](const char*, auto& field) {
    // The reference has to be stripped first, because is_arithmetic is false for a reference type
    // and each field would be skipped. The aroundPlayer list is not arithmetic and keeps its
    // default.
    if constexpr (std::is_arithmetic_v<std::remove_reference_t<decltype(field)>>) {
      field = static_cast<std::remove_reference_t<decltype(field)>>(next);
      next += 1.0f;
    }
  };
  TessarinFramework::Game::Settings::ForEachField(car, numberEachField);
  TessarinFramework::Game::Settings::ForEachField(ai, numberEachField);

  // Each row compares a property with the field behind it, and the field's number is unique. If
  // Speed() returned maxSpeed, the two sides would differ.
  const std::vector<DefaultCase> cases = {
      {"Id", car.Id(), car.id},
      {"StartSpeed", car.StartSpeed(), car.startSpeed},
      {"Speed", car.Speed(), car.speed},
      {"MaxSpeed", car.MaxSpeed(), car.maxSpeed},
      {"BrakeSpeed", car.BrakeSpeed(), car.brakeSpeed},
      {"DriftAngleMultiplier", car.DriftAngleMultiplier(), car.driftAngleMultiplier},
      {"DriftSpeed", car.DriftSpeed(), car.driftSpeed},
      {"StartSpeedDrift", car.StartSpeedDrift(), car.startSpeedDrift},
      {"TiltDrift", car.TiltDrift(), car.tiltDrift},
      {"TiltSpeedDrift", car.TiltSpeedDrift(), car.tiltSpeedDrift},
      {"DepartureForce", car.DepartureForce(), car.departureForce},
      {"DepartureRotation", car.DepartureRotation(), car.departureRotation},
      {"DepartureAxisYRotation", car.DepartureAxisYRotation(), car.departureAxisYRotation},
      {"RageModeDuration", car.RageModeDuration(), car.rageModeDuration},
      {"AIData.Id", ai.Id(), ai.id},
      {"MinSpeedPercent", ai.MinSpeedPercent(), ai.minSpeedPercent},
      {"MaxSpeedPercent", ai.MaxSpeedPercent(), ai.maxSpeedPercent},
      {"ChanceRaiseSpeedOnLinePercent", ai.ChanceRaiseSpeedOnLinePercent(), ai.chanceRaiseSpeedOnLinePercent},
      {"ChanceBelowSpeedOnLinePercent", ai.ChanceBelowSpeedOnLinePercent(), ai.chanceBelowSpeedOnLinePercent},
      {"ChanceRaiseSpeedOnTurnPercent", ai.ChanceRaiseSpeedOnTurnPercent(), ai.chanceRaiseSpeedOnTurnPercent},
      {"ChanceBelowSpeedOnTurnPercent", ai.ChanceBelowSpeedOnTurnPercent(), ai.chanceBelowSpeedOnTurnPercent},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;
  // Starting at 1 and counting 14 + 7 fields ends at 22. A field missed by the visit would keep
  // its default, which could coincide with another field's number, so this check backs the table
  // above. Adding a numeric field to either record means raising this number and adding a row for
  // its property.
  EXPECT_EQ(next, 22.0f) << "every numeric field of CarData and AIData was visited";
}

}  // namespace
