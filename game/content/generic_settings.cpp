#include "game/content/generic_settings.h"

#include <cstddef>

namespace TessarinFramework::Game::Settings::Game {

// A negative index (a level number below 1) is treated like one past the list rather than
// indexing out of bounds: the level then falls back to the level-scene list.
std::string GenericSettings::GetName(int32_t levelIndex) const {
  if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= TODO_OrderScenes.size()) return {};
  return TODO_OrderScenes[static_cast<size_t>(levelIndex)].NameScene;
}

bool GenericSettings::IsShowAds(int32_t levelIndex) const {
  if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= TODO_OrderScenes.size()) return true;
  return TODO_OrderScenes[static_cast<size_t>(levelIndex)].IsShowAdsAfter;
}

}  // namespace TessarinFramework::Game::Settings::Game
