/*
 * Derives from the stored progress which cars and paints the player has, and puts the stored
 * choice into a level. A car is known by its index in the GarageCars list, and that index ties
 * together the stored pick, the unlock check and the dealing of paints. Cars open with their
 * reward groups; once all groups are collected, finished races are counted instead and earn paints
 * dealt round the cars. A stored pick is checked against that progress before it is used.
 */
#include "game/garage/garage_cars.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/storage/stored_settings.h"
#include "game/content/level_file.h"
#include "game/content/rewards_file.h"
#include "game/todo_static.h"
#include "game/views/collect_progress_view.h"

namespace TessarinFramework::Game::Garage {

namespace {

using Views::CollectProgressView;

constexpr const char* kLogTag = "Garage";

// The clamp keeps a negative stored count from producing negative paints or remainders.
int PaintRaces(const Engine::StoredSettings& storage) { return std::max(0, storage.GetInt(kPaintRacesKey, 0)); }

// The stored int under key, or -1 when the key holds none (absent, or only a float).
int StoredIndex(const Engine::StoredSettings& storage, const char* key) {
  // An absent key reads as 0, the first car or the car's own colour, so a new player causes no
  // warning. The -1 is the fallback for a key that exists without an integer.
  return storage.HasKey(key) ? storage.GetInt(key, -1) : 0;
}

}  // namespace

std::vector<GarageCar> GarageCars(const Scenes::RewardsFile& rewards) {
  // The level's own car; its colour stands for the yellow the levels give it.
  std::vector<GarageCar> cars{{"CITY HOPPER", "", {0.95f, 0.75f, 0.1f, 1.f}, 0}};
  // The order of the rewards sets each car's index, and that index is what gets stored, so
  // reordering them changes which car an existing pick means.
  for (const Scenes::RewardData& reward : rewards.rewards)
    if (reward.model && !reward.model->car.empty())
      cars.push_back({reward.model->title, reward.model->car, reward.model->color, reward.group});
  return cars;
}

const std::vector<Paint>& PaintPalette() {
  // Seven colours: with the six cars, each car's paints run through colours the others' do not
  // at the same time.
  static const std::vector<Paint> palette = {
      {"CHERRY", {0.86f, 0.1f, 0.2f, 1.f}},  {"MINT", {0.35f, 0.92f, 0.7f, 1.f}},
      {"NAVY", {0.12f, 0.2f, 0.62f, 1.f}},   {"LIME", {0.6f, 0.92f, 0.16f, 1.f}},
      {"VIOLET", {0.56f, 0.26f, 0.9f, 1.f}}, {"PEARL", {0.94f, 0.93f, 0.88f, 1.f}},
      {"CARBON", {0.16f, 0.17f, 0.2f, 1.f}},
  };
  return palette;
}

int RacesToUnlock(const Engine::StoredSettings& storage, const GarageCar& car) {
  const int current = storage.GetInt(CollectProgressView::kProgressIndexKey, 1);
  if (car.group < current) return 0;
  // As the reward screen counts: each race adds its share to the bar, and the race that takes
  // the bar to the reveal collects the group.
  float fill = std::max(0.f, storage.GetFloat(CollectProgressView::kCollectProgressKey, 0.f));
  int races = 0;
  // Only the current group starts from the stored fill; later ones start empty. If a race filled a
  // quarter of the bar, half a bar in group 2 would put a group 3 car 2 + 4 = 6 races away.
  for (int group = current; group <= car.group; ++group) {
    do {
      fill += CollectProgressView::kProgressPerRace;
      ++races;
    } while (fill < CollectProgressView::kRevealThreshold);
    fill = 0.f;
  }
  return races;
}

int PaintsEarned(const Engine::StoredSettings& storage) { return PaintRaces(storage) / kRacesPerPaint; }

int RacesToNextPaint(const Engine::StoredSettings& storage) {
  // Runs from kRacesPerPaint down to 1 and is never 0: right after a paint is earned, the full
  // count is due again.
  return kRacesPerPaint - PaintRaces(storage) % kRacesPerPaint;
}

int PaintsOf(const Engine::StoredSettings& storage, int index, int carCount) {
  const int earned = PaintsEarned(storage);
  if (carCount <= 0 || index < 0 || index >= earned) return 0;
  // Paints are dealt one per car in turn, so this is a division rounded up. With 8 earned and 6
  // cars, index 1 has (8 - 1 + 5) / 6 = 2 and index 2 has 11 / 6 = 1.
  return (earned - index + carCount - 1) / carCount;
}

const Paint& PaintOf(int index, int k, int carCount) {
  const std::vector<Paint>& palette = PaintPalette();
  // k counts from 1. With 6 cars, car 2 gets number 2 (NAVY) first, then 2 + 6 = 8, which wraps to
  // 1 (MINT). A k of 0 gives the first paint, not the car's own colour, so callers test for that
  // themselves.
  const int dealt = index + carCount * std::max(0, k - 1);  // the paint's number, from 0
  return palette[static_cast<size_t>(dealt) % palette.size()];
}

bool AllRewardsCollected(const Engine::StoredSettings& storage) {
  return storage.GetInt(CollectProgressView::kProgressIndexKey, 1) > TODO_Static::ProgressCount;
}

bool CountFinishedRace(Engine::StoredSettings& storage) {
  // Races count towards paints only once the rewards are complete; true marks the race that earns
  // one.
  if (!AllRewardsCollected(storage)) return false;
  const int races = PaintRaces(storage) + 1;
  storage.SetInt(kPaintRacesKey, races);
  return races % kRacesPerPaint == 0;
}

Pick PickOf(const Engine::StoredSettings& storage, const std::vector<GarageCar>& cars, std::string* problem) {
  const int count = static_cast<int>(cars.size());
  const int car = StoredIndex(storage, kSelectedCarKey);
  // The car is settled first because the paint's limit depends on it; a rejected car drops the
  // paint as well.
  if (car < 0 || car >= count || RacesToUnlock(storage, cars[static_cast<size_t>(car)]) > 0) {
    if (problem)
      *problem = "stored \"" + std::string(kSelectedCarKey) + "\" is " +
                 (car < 0 ? std::string("no integer") : std::to_string(car)) +
                 ", not a car the player has; the first car is used";
    return {};
  }
  const int paint = StoredIndex(storage, kSelectedPaintKey);
  if (paint < 0 || paint > PaintsOf(storage, car, count)) {
    if (problem)
      *problem = "stored \"" + std::string(kSelectedPaintKey) + "\" is " +
                 (paint < 0 ? std::string("no integer") : std::to_string(paint)) +
                 ", not a paint the car has; its own colour is used";
    return {car, 0};
  }
  return {car, paint};
}

Pick StoredPick(Engine::StoredSettings& storage, const std::vector<GarageCar>& cars, Engine::Log& log) {
  std::string problem;
  const Pick pick = PickOf(storage, cars, &problem);
  if (!problem.empty()) {
    log.Warning(kLogTag, problem);
    // A bad paint on car 3 loses only the paint key. For car 0 the car key can go too, since an
    // absent key reads as 0. Deleting them stops the same warning at the next read.
    if (pick.car == 0) storage.DeleteKey(kSelectedCarKey);
    storage.DeleteKey(kSelectedPaintKey);
  }
  return pick;
}

void SelectCar(Engine::StoredSettings& storage, int index) {
  storage.SetInt(kSelectedCarKey, index);
  // Paint numbers are counted per car, so the old one would mean another colour, or none, on the
  // new car.
  storage.DeleteKey(kSelectedPaintKey);
}

void SelectPaint(Engine::StoredSettings& storage, int k) { storage.SetInt(kSelectedPaintKey, k); }

void ApplyPick(Scenes::LevelFile& level, const std::vector<GarageCar>& cars, const Pick& pick) {
  if (pick.car < 0 || pick.car >= static_cast<int>(cars.size())) return;
  const GarageCar& car = cars[static_cast<size_t>(pick.car)];
  for (Scenes::LevelCar& entry : level.cars) {
    if (entry.driver != Scenes::LevelDriver::Player) continue;
    // The first car has an empty model and leaves the level's own model and colour in place.
    if (!car.model.empty()) {
      entry.model = car.model;
      entry.color = car.color;
    }
    // Comes after the model's colour so that a chosen paint replaces it.
    if (pick.paint > 0) entry.color = PaintOf(pick.car, pick.paint, static_cast<int>(cars.size())).color;
  }
}

}  // namespace TessarinFramework::Game::Garage
