#pragma once
// FinishedRace: the stored record that the stored level's race was finished, so that a game
// closed on the finish or reward screen goes on to the next level at its next start.
//
// "CurrentLevelNumber" is stored when a level loads, so a race finished and then closed
// before the next level loads would otherwise be played again. Two keys stand beside it:
//   "FinishedLevelNumber"    the level whose race the player finished (stored as the
//                            player crosses the line for the last time)
//   "FinishedLevelRewarded"  the same number, once that race's reward progress is stored
//                            (the reward screen opens)
// Both are deleted as soon as a level loads (LevelsManager::LoadLevel) or a start level is
// given; a record for another level than the stored one is stale and ignored.
#include <cstdint>

namespace Engine {
class Log;
class StoredSettings;
}  // namespace Engine

namespace TessarinFramework::Game::Managers::FinishedRace {

inline constexpr const char* kFinishedKey = "FinishedLevelNumber";
inline constexpr const char* kRewardedKey = "FinishedLevelRewarded";

// The player finished the race of level.
void RecordFinish(Engine::StoredSettings& storage, int32_t level);
// The finished race's reward progress is stored (nothing when no race is recorded finished).
void RecordReward(Engine::StoredSettings& storage);
// A level loads: the record is no longer the stored level's.
void Forget(Engine::StoredSettings& storage);

// The level a start begins from, given the stored one: the next level when the stored
// level's race was finished (its reward progress stored then, unless the reward screen got
// to it or every reward is collected); the stored level otherwise. Says so on log.
int32_t ResumeLevel(Engine::StoredSettings& storage, int32_t storedLevel, Engine::Log& log);

}  // namespace TessarinFramework::Game::Managers::FinishedRace
