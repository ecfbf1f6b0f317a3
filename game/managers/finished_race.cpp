#include "game/managers/finished_race.h"

#include <limits>
#include <string>

#include "engine/log/log.h"
#include "engine/storage/stored_settings.h"
#include "game/todo_static.h"
#include "game/views/collect_progress_view.h"

namespace TessarinFramework::Game::Managers::FinishedRace {

void RecordFinish(Engine::StoredSettings& storage, int32_t level) {
  storage.DeleteKey(kRewardedKey);
  storage.SetInt(kFinishedKey, level);
}

void RecordReward(Engine::StoredSettings& storage) {
  if (storage.HasKey(kFinishedKey)) storage.SetInt(kRewardedKey, storage.GetInt(kFinishedKey));
}

void Forget(Engine::StoredSettings& storage) {
  storage.DeleteKey(kFinishedKey);
  storage.DeleteKey(kRewardedKey);
}

int32_t ResumeLevel(Engine::StoredSettings& storage, int32_t storedLevel, Engine::Log& log) {
  if (!storage.HasKey(kFinishedKey) || storage.GetInt(kFinishedKey) != storedLevel ||
      storedLevel == std::numeric_limits<int32_t>::max())
    return storedLevel;
  using Views::CollectProgressView;
  std::string reward = "its reward progress was stored already";
  const bool rewarded = storage.HasKey(kRewardedKey) && storage.GetInt(kRewardedKey) == storedLevel;
  // The reward screen opens only while a reward group is left to collect.
  if (!rewarded && storage.GetInt(CollectProgressView::kProgressIndexKey, 0) <= TODO_Static::ProgressCount) {
    // As the reward screen stores it: the fill it starts from plus one race's share; a fill
    // that reaches the reveal is revealed at the next showing, as after a cut-short sequence.
    const float fill = storage.GetFloat(CollectProgressView::kCollectProgressKey, 0.f);
    storage.SetFloat(CollectProgressView::kCollectProgressKey, fill + CollectProgressView::kProgressPerRace);
    RecordReward(storage);
    reward = "its reward progress is added now";
  }
  log.Info("FinishedRace", "level " + std::to_string(storedLevel) + " was finished before the game closed (" + reward +
                               "); starting from level " + std::to_string(storedLevel + 1));
  return storedLevel + 1;
}

}  // namespace TessarinFramework::Game::Managers::FinishedRace
