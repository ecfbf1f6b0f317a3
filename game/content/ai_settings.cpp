/*
 * Scans the profiles from the front, so an entry repeating an earlier id is never returned.
 */
#include "game/content/ai_settings.h"

namespace TessarinFramework::Game::Settings::Game {

const AIData* AISettings::GetAIData(int32_t id) const {
  for (const AIData& data : aiDataList) {
    if (data.id == id) return &data;
  }
  return nullptr;
}

}  // namespace TessarinFramework::Game::Settings::Game
