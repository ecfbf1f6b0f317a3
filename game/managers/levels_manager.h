#pragma once
// LevelsManager: the current level number, its scene, and the swap of level scenes.
//
// The number lives in the stored settings under "CurrentLevelNumber" (1 when absent),
// read once when the manager is injected and written by every LoadLevel before any scene
// is touched. A start after a race of the stored level was finished (the game closed on the
// finish or reward screen) begins at the next level instead (see finished_race.h). A level's scene comes from the
// explicit order list of GenericSettings, or else from the level-scene list at (N - 1) modulo its length, so levels
// wrap around after the last level scene while the number keeps growing.
//
// A load fires LevelLoadingSignal, unloads the previous level scene completely, loads
// the new one additively, waits one frame, makes it the active scene and fires
// LevelLoadedSignal. Loads are serialised: a LoadLevel (or RestartLevel) made while one
// is under way is remembered, and when the running swap ends the latest request is
// carried out instead of announcing the stale level, so at most one level scene is ever
// loaded and LevelLoadedSignal names the level that is really there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/routine/routine.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/content/generic_settings.h"
#include "game/content/levels_settings.h"

namespace TessarinFramework::Game::Managers {

class LevelsManager : public Engine::Component {
 public:
  // Stored-settings key of the current level number.
  static constexpr const char* kCurrentLevelKey = "CurrentLevelNumber";

  // Injected: keeps the four and takes the stored level number (1 when absent or below 1).
  void Constructor(Engine::Di::SignalBus& signalBus, Settings::Game::LevelsSettings& levelsSettings,
                   Settings::Game::GenericSettings& genericSettings,
                   Modules::SceneManagement::SceneService& sceneService);

  // Current level, counted from 1 (-1 until injected).
  int32_t LevelNumber() const { return levelNumber_; }

  // Makes levelNumber the current level (numbers below 1 mean level 1), stores it and
  // loads its scene. Throws when the level's scene cannot be resolved (no level scene in
  // the build list and no name in the order list); LevelLoadingSignal has fired by then.
  void LoadLevel(int32_t levelNumber);
  // LoadLevel(LevelNumber()).
  void LoadCurrent();
  // LoadLevel(LevelNumber() + 1); at the largest number an int32_t holds, that level again.
  void LoadNext();
  // Reloads the current level's scene without changing or storing the number (a daily
  // race's scene while one is loaded).
  void RestartLevel();

  // The number a daily race is announced with, in LevelLoadingSignal, LevelLoadedSignal and
  // LevelCompletedSignal: no level's, since levels count from 1.
  static constexpr int32_t kDailyRaceLevelNumber = 0;
  // Swaps the level scene for a daily race's scene, the same way as a level's, but stores
  // nothing: the level number, its finished-race record and everything kept by level stay.
  // The next LoadLevel ends the daily race.
  void LoadDailyRace(std::string sceneName);
  // True from LoadDailyRace to the next LoadLevel.
  bool IsDailyRace() const { return dailyRace_; }
  // The number the race loaded now is announced with: the level's, or kDailyRaceLevelNumber.
  int32_t RaceLevelNumber() const { return dailyRace_ ? kDailyRaceLevelNumber : levelNumber_; }

  // Routine: waits one frame, makes the loaded scene named sceneName active, then calls
  // onCompleted (when given).
  Engine::Routine LoadingSceneCompleted(std::string sceneName, std::function<void()> onCompleted);

  // Name of the scene of a level, as LoadLevel resolves it.
  std::string ResolveSceneName(int32_t levelNumber);
  // Name of the level scene that is loaded (or being loaded); empty before the first load.
  const std::string& PrevLevelScene() const { return prevLevelScene_; }
  // True while a level swap is under way.
  bool IsLoading() const { return busy_; }

 private:
  enum class Swap { Load, Restart };
  void Request(Swap kind, std::string sceneName);
  void StartSwap();
  void FinishSwap(uint64_t serial);
  void Settle(const std::string& sceneName, uint64_t serial);

  int32_t levelNumber_ = -1;
  Engine::Di::SignalBus* signalBus_ = nullptr;
  Settings::Game::LevelsSettings* levelsSettings_ = nullptr;
  Settings::Game::GenericSettings* genericSettings_ = nullptr;
  Modules::SceneManagement::SceneService* sceneService_ = nullptr;
  std::vector<int> levelsIndexes_;
  std::string prevLevelScene_;
  bool dailyRace_ = false;
  std::string dailyScene_;  // the daily race's scene, while dailyRace_

  // The latest request; a running swap compares serials to see whether it is stale.
  Swap requestedKind_ = Swap::Load;
  std::string requestedScene_;
  uint64_t requestSerial_ = 0;
  bool busy_ = false;
};

}  // namespace TessarinFramework::Game::Managers
