/*
 * Scans the car records from the front, so an entry repeating an earlier id is never returned.
 */
#include "game/content/cars_settings.h"

namespace TessarinFramework::Game::Settings::Game {

const CarData* CarsSettings::GetCarData(int32_t id) const {
  for (const CarData& car : cars) {
    if (car.id == id) return &car;
  }
  return nullptr;
}

}  // namespace TessarinFramework::Game::Settings::Game
