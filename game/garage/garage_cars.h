#pragma once
// The garage's cars and the player's pick of them, as stored settings.
//
// The first car is the one every level gives the player (its model and colour are the level's
// own); each reward item that names a car adds one more, unlocked once its reward group is
// collected. Cars differ in looks only: a pick changes the player car's model and colour, never
// its records, so a race drives the same with any car.
//
// Once every reward group is collected, every third finished race earns a paint: a colour
// variant of one car, dealt to the cars in turn (paint n goes to car n modulo the number of
// cars), its colours taken from a fixed palette in turn. The pick of paint belongs to the car
// picked.
//
// Stored settings (all deleted by "Reset All Progress"):
//   "SelectedCar"    int: the car picked, its place in GarageCars (absent = 0, the first car)
//   "SelectedPaint"  int: the paint of the picked car (absent = 0, the car's own colour; k: the
//                    car's k-th paint)
//   "PaintRaces"     int: races finished since every reward group was collected (absent = 0);
//                    paints earned = PaintRaces / 3
// A stored pick the player could not have made (no car of that number, a car still locked, a
// paint not yet earned) is read as the first car in its own colour, with a warning.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Engine {
class Log;
class StoredSettings;
}  // namespace Engine

namespace TessarinFramework::Game::Scenes {
struct LevelFile;
struct RewardsFile;
}  // namespace TessarinFramework::Game::Scenes

namespace TessarinFramework::Game::Garage {

inline constexpr const char* kSelectedCarKey = "SelectedCar";
inline constexpr const char* kSelectedPaintKey = "SelectedPaint";
inline constexpr const char* kPaintRacesKey = "PaintRaces";
// Finished races (after the last reward) that earn one paint.
inline constexpr int kRacesPerPaint = 3;

struct GarageCar {
  std::string name;      // as the garage shows it
  std::string model;     // its model in content/models/cars ("" = the level's own car)
  glm::vec4 color{1.f};  // its own colour (the first car's stands for the level's)
  int group = 0;         // the reward group that unlocks it (0: the first car, never locked)
};

struct Paint {
  std::string name;  // "CHERRY", "MINT", ...
  glm::vec4 color;
};

// The first car, then one car per reward item that names a car, in list order.
std::vector<GarageCar> GarageCars(const Scenes::RewardsFile& rewards);
// The palette paints are dealt from, in turn.
const std::vector<Paint>& PaintPalette();

// Finished races still to go before the car is unlocked (0: unlocked), counted from the stored
// reward progress as the reward screen fills it.
int RacesToUnlock(const Engine::StoredSettings& storage, const GarageCar& car);
// Paints of car `index` earned so far, of `carCount` cars.
int PaintsOf(const Engine::StoredSettings& storage, int index, int carCount);
// The colour of car `index`'s paint k (k from 1, as stored in "SelectedPaint").
const Paint& PaintOf(int index, int k, int carCount);

// The player's pick, checked (see the header comment); a damaged value warns on log.
struct Pick {
  int car = 0;
  int paint = 0;
  bool operator==(const Pick&) const = default;
};
// The pick as stored, checked; `problem` (when given) is set to what was damaged, if anything.
Pick PickOf(const Engine::StoredSettings& storage, const std::vector<GarageCar>& cars, std::string* problem = nullptr);
// The same, the damage told on log and deleted, so it warns once.
Pick StoredPick(Engine::StoredSettings& storage, const std::vector<GarageCar>& cars, Engine::Log& log);
// Stores a pick of car `index` in its own colour.
void SelectCar(Engine::StoredSettings& storage, int index);
// Stores the picked car's paint k (0: its own colour).
void SelectPaint(Engine::StoredSettings& storage, int k);

// Counts a finished race towards the next paint, once every reward group is collected (before
// that, nothing). True when this race earned a paint.
bool CountFinishedRace(Engine::StoredSettings& storage);
// Whether every reward group is collected, so races earn paint.
bool AllRewardsCollected(const Engine::StoredSettings& storage);
// Finished races still to go before the next paint (1 to kRacesPerPaint).
int RacesToNextPaint(const Engine::StoredSettings& storage);
// Paints earned so far.
int PaintsEarned(const Engine::StoredSettings& storage);

// Gives the player's car of `level` the pick's model and colour (the first car in its own
// colour leaves the level as it is).
void ApplyPick(Scenes::LevelFile& level, const std::vector<GarageCar>& cars, const Pick& pick);

}  // namespace TessarinFramework::Game::Garage
