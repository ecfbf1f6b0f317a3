/*
 * Keeps the current level number and carries out scene swaps as a chain of asynchronous callbacks.
 * Public calls update the number or the daily-race state, fire the loading signal and hand a scene
 * name to Request, which starts a swap or leaves the name for the running one. StartSwap unloads
 * and loads, Settle waits for the new scene to become active, and FinishSwap either announces it
 * or starts again for a newer request. Constructor must run before any load, because the signal
 * bus and scene service pointers are null until then.
 */
#include "game/managers/levels_manager.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/signal_bus.h"
#include "engine/log/log.h"
#include "engine/storage/stored_settings.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/content/generic_settings.h"
#include "game/content/levels_settings.h"
#include "game/managers/finished_race.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_loaded_signal.h"
#include "game/signals/level_loading_signal.h"

namespace TessarinFramework::Game::Managers {

namespace {
constexpr const char* kTag = "LevelsManager";

// Empty text counts as blank, since all_of holds on an empty range. The unsigned char matters:
// isspace is undefined for negative values.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

void LevelsManager::Constructor(Engine::Di::SignalBus& signalBus, Settings::Game::LevelsSettings& levelsSettings,
                                Settings::Game::GenericSettings& genericSettings,
                                Modules::SceneManagement::SceneService& sceneService) {
  signalBus_ = &signalBus;
  levelsSettings_ = &levelsSettings;
  genericSettings_ = &genericSettings;
  sceneService_ = &sceneService;
  const int stored = GetWorld().Storage().GetInt(kCurrentLevelKey, 1);
  // Levels count from 1; a damaged or hand-edited value must not leave the game unable to
  // resolve a scene, so it starts from the first level instead.
  if (stored < 1) {
    GetWorld().GetLog().Warning(kTag, "stored \"" + std::string(kCurrentLevelKey) + "\" is " + std::to_string(stored) +
                                          ", below 1; starting from level 1");
    levelNumber_ = 1;
  } else {
    // When level 4 is stored and recorded as finished, this yields 5. The stored number itself
    // changes only at the next LoadLevel.
    levelNumber_ = FinishedRace::ResumeLevel(GetWorld().Storage(), stored, GetWorld().GetLog());
  }
}

void LevelsManager::LoadLevel(int32_t levelNumber) {
  if (levelNumber < 1) {
    GetWorld().GetLog().Warning(kTag, "level " + std::to_string(levelNumber) +
                                          " asked for; levels count from 1, "
                                          "loading level 1");
    levelNumber = 1;
  }
  levelNumber_ = levelNumber;
  dailyRace_ = false;
  GetWorld().Storage().SetInt(kCurrentLevelKey, levelNumber);
  // Without this, replaying level 4 after finishing it would leave a record matching the stored
  // number, and a restart of the game would skip to 5.
  FinishedRace::Forget(GetWorld().Storage());
  signalBus_->Fire(Signals::LevelLoadingSignal(levelNumber));
  // The name is resolved before Request is entered, so if that throws, no request is recorded and
  // a running swap is left alone.
  Request(Swap::Load, ResolveSceneName(levelNumber));
}

void LevelsManager::LoadCurrent() { LoadLevel(LevelNumber()); }

void LevelsManager::LoadNext() {
  // A stored number may be as large as an int holds; the one after the largest is itself.
  LoadLevel(LevelNumber() < std::numeric_limits<int32_t>::max() ? LevelNumber() + 1 : LevelNumber());
}

void LevelsManager::RestartLevel() {
  signalBus_->Fire(Signals::LevelLoadingSignal(RaceLevelNumber()));
  Request(Swap::Restart, dailyRace_ ? dailyScene_ : ResolveSceneName(levelNumber_));
}

void LevelsManager::LoadDailyRace(std::string sceneName) {
  dailyRace_ = true;
  // Kept so that RestartLevel can reload this scene, which has no level number to resolve it from.
  dailyScene_ = sceneName;
  signalBus_->Fire(Signals::LevelLoadingSignal(kDailyRaceLevelNumber));
  Request(Swap::Load, std::move(sceneName));
}

std::string LevelsManager::ResolveSceneName(int32_t levelNumber) {
  std::string name = genericSettings_->GetName(levelNumber - 1);
  if (!IsBlank(name)) return name;
  // A list that was found is kept for later calls; an empty one is asked for again.
  if (levelsIndexes_.empty()) levelsIndexes_ = sceneService_->GetLevelsIndexes();
  if (levelsIndexes_.empty())
    throw std::runtime_error("LevelsManager: level " + std::to_string(levelNumber) +
                             " has no scene: the build list holds no scene matching the level name patterns and "
                             "GenericSettings.TODO_OrderScenes names none for it");
  const auto count = static_cast<int64_t>(levelsIndexes_.size());
  // With three level scenes, level 5 gives 4 % 3 = 1, the second scene. The remainder takes the
  // sign of a negative dividend, so level 0 gives -1, which the next line turns into 2.
  int64_t position = (static_cast<int64_t>(levelNumber) - 1) % count;
  if (position < 0) position += count;
  return sceneService_->GetSceneName(levelsIndexes_[static_cast<size_t>(position)]);
}

// There is one slot, not a queue: if levels 2 and 3 are requested during a swap, 3 overwrites 2,
// and 2 is never loaded.
void LevelsManager::Request(Swap kind, std::string sceneName) {
  requestedKind_ = kind;
  requestedScene_ = std::move(sceneName);
  ++requestSerial_;
  // A swap under way picks the latest request up when it ends.
  if (!busy_) StartSwap();
}

void LevelsManager::StartSwap() {
  busy_ = true;
  // Serial and name are copied because a request made during the swap overwrites the members. The
  // weak handle lets the callbacks notice that this component is gone.
  const uint64_t serial = requestSerial_;
  const std::string name = requestedScene_;
  Modules::SceneManagement::SceneService& scenes = *sceneService_;
  const Engine::Weak<LevelsManager> self(this);

  if (requestedKind_ == Swap::Restart) {
    // The first scene is made active for a frame, so nothing new lands in the level
    // scene while it goes away.
    StartRoutine(LoadingSceneCompleted(scenes.Settings().FirstSceneName(), [self, &scenes, name, serial] {
      scenes.UnloadScene(name, true, [self, &scenes, name, serial] {
        scenes.LoadScene(name, true, [self, name, serial] {
          if (self) self->Settle(name, serial);
        });
      });
    }));
    return;
  }
  // On the first load there is no level scene to unload.
  if (IsBlank(prevLevelScene_)) {
    prevLevelScene_ = name;
    scenes.LoadScene(name, true, [self, name, serial] {
      if (self) self->Settle(name, serial);
    });
    return;
  }
  // The old level scene is gone completely before the new one starts loading.
  scenes.UnloadScene(prevLevelScene_, true, [self, &scenes, name, serial] {
    if (!self) return;
    // Changed only once the unload has ended, so until then PrevLevelScene still names the old
    // scene.
    self->prevLevelScene_ = name;
    scenes.LoadScene(name, true, [self, name, serial] {
      if (self) self->Settle(name, serial);
    });
  });
}

void LevelsManager::Settle(const std::string& sceneName, uint64_t serial) {
  StartRoutine(LoadingSceneCompleted(sceneName, [this, serial] { FinishSwap(serial); }));
}

void LevelsManager::FinishSwap(uint64_t serial) {
  // Cleared before the signal fires, so a listener that asks for another level starts its swap at
  // once. Were it still set, that request would wait with no running swap to pick it up.
  busy_ = false;
  // A swap started at serial 3 that ends when the serial is 5 goes straight on to request 5.
  if (serial != requestSerial_) {
    // A newer request came in meanwhile: carry it out rather than announce a stale level.
    StartSwap();
    return;
  }
  signalBus_->Fire(Signals::LevelLoadedSignal(RaceLevelNumber()));
}

// The parameters are taken by value because the coroutine uses them after it suspends, when the
// caller's own strings may be gone.
Engine::Routine LevelsManager::LoadingSceneCompleted(std::string sceneName, std::function<void()> onCompleted) {
  co_await Engine::NextFrame();
  Engine::SceneManager& scenes = GetWorld().Scenes();
  // If no scene has that name, the active scene stays as it is, but onCompleted still runs, so the
  // swap can end.
  if (Engine::Scene* scene = scenes.GetSceneByName(sceneName)) scenes.SetActiveScene(*scene);
  if (onCompleted) onCompleted();
}

}  // namespace TessarinFramework::Game::Managers
