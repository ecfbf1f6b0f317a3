/*
 * Picks a level's data by wrapping the level number around the list.
 */
#include "game/content/levels_settings.h"

#include <cstddef>

namespace TessarinFramework::Game::Settings::Game {

const LevelData& LevelsSettings::GetLevelData(int32_t levelNumber) const {
  static const LevelData kFallback{};
  if (levels.empty()) return kFallback;
  const auto count = static_cast<int64_t>(levels.size());
  int64_t index = (static_cast<int64_t>(levelNumber) - 1) % count;
  // A C++ remainder keeps the dividend's sign: with 3 entries, level 0 gives -1, which becomes
  // index 2.
  if (index < 0) index += count;
  return levels[static_cast<size_t>(index)];
}

}  // namespace TessarinFramework::Game::Settings::Game
