// The garage's bookkeeping on stored settings: when a car unlocks, what a stored pick means,
// how paint is earned and dealt, and what a pick changes in a level.
#include "game/garage/garage_cars.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/memory_stored_settings.h"
#include "game/content/level_file.h"
#include "game/content/rewards_file.h"
#include "game/garage/garage_screens.h"

namespace TessarinFramework::Game::Garage {
namespace {

using Engine::MemoryStoredSettings;

// A car's place in this list is the number stored as "SelectedCar": 0 is the first car and 5 the
// sports car.
std::vector<GarageCar> ShippedCars() { return GarageCars(Scenes::RewardsFile::BuiltIn()); }

TEST(GarageCars, TheFirstCarThenOneCarPerRewardThatNamesOne) {
  Scenes::RewardsFile rewards = Scenes::RewardsFile::BuiltIn();
  // Clearing the third reward's car leaves out group 3, while the cars after it keep groups 4 and
  // 5. The group is the reward's place counted from one, not the car's index in the list.
  rewards.rewards[2].model->car.clear();  // a reward that is no car
  const std::vector<GarageCar> cars = GarageCars(rewards);
  std::vector<std::string> models;
  for (const GarageCar& car : cars) models.push_back(car.model + "@" + std::to_string(car.group));
  EXPECT_EQ(models, (std::vector<std::string>{"@0", "buggy@1", "rally@2", "pickup@4", "sports@5"}));
}

TEST(GarageCars, RacesToUnlockCountAsTheRewardScreenFillsItsBar) {
  const std::vector<GarageCar> cars = ShippedCars();
  struct Case {
    int progressIndex;  // 0: absent
    float fill;
    std::vector<int> races;  // per car
  };
  // A reward takes three races. With ProgressIndex 3 and a fill of 0.333, one race of the third
  // bar is done, so group 3 needs 2 more, group 4 needs 5 and group 5 needs 8. Groups below the
  // index need 0. A bar at 0.9 still counts one race, because its reward is not collected yet.
  const Case cases[] = {
      {0, 0.f, {0, 3, 6, 9, 12, 15}},     // a new player
      {1, 0.666f, {0, 1, 4, 7, 10, 13}},  // one race from the first reward
      {1, 0.9f, {0, 1, 4, 7, 10, 13}},    // a bar full but not yet collected (cut short)
      {3, 0.333f, {0, 0, 0, 2, 5, 8}},    // two collected
      {6, 0.f, {0, 0, 0, 0, 0, 0}},       // all collected
  };
  for (const Case& c : cases) {
    MemoryStoredSettings storage;
    // Zero leaves the key out altogether, so the first case covers a missing index, which counts
    // like 1.
    if (c.progressIndex) storage.SetInt("ProgressIndex", c.progressIndex);
    storage.SetFloat("CollectProgress", c.fill);
    std::vector<int> races;
    for (const GarageCar& car : cars) races.push_back(RacesToUnlock(storage, car));
    EXPECT_EQ(races, c.races) << "ProgressIndex " << c.progressIndex << ", fill " << c.fill;
  }
}

TEST(GarageCars, AStoredPickThePlayerCouldNotHaveMadeIsTheFirstCarWithOneWarning) {
  const std::vector<GarageCar> cars = ShippedCars();
  struct Case {
    const char* name;
    std::function<void(MemoryStoredSettings&)> store;
    Pick pick;
    bool warned;
  };
  // Picks are car, then paint. ProgressIndex 3 unlocks groups 1 and 2, so car 2 stands and car 3
  // does not. A value of the wrong type counts as damaged, not as absent. In the last case the car
  // is kept and only the paint falls back to 0.
  const Case cases[] = {
      {"absent", [](auto&) {}, {0, 0}, false},
      {"an unlocked car", [](auto& s) { s.SetInt("SelectedCar", 2); }, {2, 0}, false},
      {"a locked car", [](auto& s) { s.SetInt("SelectedCar", 3); }, {0, 0}, true},
      {"past the last car", [](auto& s) { s.SetInt("SelectedCar", 9); }, {0, 0}, true},
      {"negative", [](auto& s) { s.SetInt("SelectedCar", -2); }, {0, 0}, true},
      {"a float only", [](auto& s) { s.SetFloat("SelectedCar", 1.5f); }, {0, 0}, true},
      {"a paint not earned",
       [](auto& s) {
         s.SetInt("SelectedCar", 1);
         s.SetInt("SelectedPaint", 1);
       },
       {1, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStoredSettings storage;
    storage.SetInt("ProgressIndex", 3);  // the first two rewards collected
    // Runs on the same storage after the progress is set, so each case adds only its own damage.
    c.store(storage);
    Engine::Log log;
    log.SetCapture(true);
    EXPECT_EQ(StoredPick(storage, cars, log), c.pick);
    EXPECT_EQ(log.Lines().size(), c.warned ? 1u : 0u);
    // Mended as read: the next read is quiet and means the same.
    log.ClearLines();
    EXPECT_EQ(StoredPick(storage, cars, log), c.pick);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(GarageCars, AfterTheLastRewardEveryThirdRaceEarnsAPaintDealtToTheCarsInTurn) {
  const std::vector<GarageCar> cars = ShippedCars();
  MemoryStoredSettings storage;
  // At 5 the last of the five rewards is still being filled; 6 means that all are collected and
  // paint races start to count.
  storage.SetInt("ProgressIndex", 5);
  EXPECT_FALSE(CountFinishedRace(storage)) << "before the last reward races earn no paint";
  EXPECT_FALSE(storage.HasKey(kPaintRacesKey));
  storage.SetInt("ProgressIndex", 6);
  std::vector<int> earnedAt;
  std::vector<std::string> lines;
  for (int race = 1; race <= 21; ++race) {
    const bool earned = CountFinishedRace(storage);
    if (earned) earnedAt.push_back(race);
    // Read after the race is counted: race 1 leaves two to go, race 3 earns and names the paint,
    // and race 4 starts the next three. One race left takes the singular.
    if (race <= 4) lines.push_back(PaintLineController::LineText(storage, cars, earned));
  }
  EXPECT_EQ(earnedAt, (std::vector<int>{3, 6, 9, 12, 15, 18, 21}));
  EXPECT_EQ(lines, (std::vector<std::string>{"NEXT PAINT IN 2 RACES", "NEXT PAINT IN 1 RACE",
                                             "NEW PAINT: CHERRY FOR CITY HOPPER!", "NEXT PAINT IN 2 RACES"}));
  // Seven paints over six cars: the first car has two, each other one.
  std::vector<int> paints;
  // Paints go round the cars: of the seven, the first six reach cars 0 to 5 and the seventh comes
  // back to car 0.
  for (int i = 0; i < 6; ++i) paints.push_back(PaintsOf(storage, i, 6));
  EXPECT_EQ(paints, (std::vector<int>{2, 1, 1, 1, 1, 1}));
  EXPECT_NE(PaintOf(0, 1, 6).name, PaintOf(0, 2, 6).name) << "a car's paints differ";
  EXPECT_NE(PaintOf(0, 2, 6).name, PaintOf(1, 1, 6).name);
  // No car is stored, which means car 0. It has earned two paints, so paint 2 is accepted without
  // a warning.
  storage.SetInt(kSelectedPaintKey, 2);
  Engine::Log log;
  log.SetCapture(true);
  EXPECT_EQ(StoredPick(storage, cars, log), (Pick{0, 2}));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(GarageCars, APickChangesThePlayerCarsLooksAndNothingElse) {
  const std::vector<GarageCar> cars = ShippedCars();
  Scenes::LevelFile level;
  Scenes::LevelCar player, computer;
  player.name = "PlayerCar";
  player.driver = Scenes::LevelDriver::Player;
  // Mass and car id are set to values of their own, so a pick that overwrote them would be noticed
  // below.
  player.mass = 12.f;
  player.carId = 4;
  player.color = {0.95f, 0.75f, 0.1f, 1.f};
  computer.name = "EnemyCar1";
  computer.model = "van";
  level.cars = {player, computer};

  // ApplyPick changes the level in place, so each pick works on its own copy.
  Scenes::LevelFile kept = level;
  ApplyPick(kept, cars, {0, 0});
  EXPECT_EQ(kept.cars[0].model, "hatchback");
  EXPECT_EQ(kept.cars[0].color, player.color) << "the first car in its own colour is the level's";

  Scenes::LevelFile picked = level;
  // Car 5 in its first paint. ApplyPick is given no stored settings, so whether the pick was
  // earned has to be settled before, as StoredPick does.
  ApplyPick(picked, cars, {5, 1});
  EXPECT_EQ(picked.cars[0].model, "sports");
  EXPECT_EQ(picked.cars[0].color, PaintOf(5, 1, 6).color);
  EXPECT_EQ(picked.cars[0].mass, 12.f);
  EXPECT_EQ(picked.cars[0].carId, 4);
  EXPECT_EQ(picked.cars[1].model, "van") << "computer cars are left alone";
  EXPECT_EQ(picked.cars[1].color, computer.color);
}

}  // namespace
}  // namespace TessarinFramework::Game::Garage
