/*
 * Keeps the race HUD in step with the race: signals set the place, laps, level banner and
 * visibility, while the speed warning is polled after each frame. A level load comes first, since
 * it fetches the car handle and the level data that the lap handler and OnAfterFrame later read.
 * Constructor has to run before OnEnabled, or nothing is subscribed.
 */
#include "game/controllers/hud_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/cars/player_control.h"
#include "game/signals/car_build_signal.h"
#include "game/signals/circle_complete_signal.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/level_loaded_signal.h"
#include "game/signals/player_changed_place_signal.h"
#include "game/signals/race_start_signal.h"

namespace TessarinFramework::Game::Controllers {

void HUDController::Constructor(Engine::Di::SignalBus& signalBus, Views::HUDView& view,
                                Managers::LevelsManager& levelsManager, Settings::Game::LevelsSettings& levelsSettings,
                                Services::ABTestService& abTestService) {
  signalBus_ = &signalBus;
  view_ = &view;
  levelsManager_ = &levelsManager;
  levelsSettings_ = &levelsSettings;
  abTestService_ = &abTestService;
}

void HUDController::OnEnabled() {
  if (!signalBus_) return;
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &HUDController::LevelLoadedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &HUDController::LevelCompletedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &HUDController::CircleCompleteSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &HUDController::PlayerChangedPlaceSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &HUDController::CarBuildSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &HUDController::RaceStartSignalHandler));
}

void HUDController::OnDisabled() { connections_.DisconnectAll(); }

void HUDController::LevelLoadedSignalHandler(const Signals::LevelLoadedSignal& signal) {
  playerControl_ = GetWorld().FindFirstActive<PlayerControl>();
  // The lap total comes from the manager's RaceLevelNumber, while the banner below shows the
  // signal's own number. CircleCompleteSignalHandler reads this copy for the rest of the level.
  levelData_ = levelsSettings_->GetLevelData(levelsManager_->RaceLevelNumber());
  view_->GetGameObject().SetActive(!TODO_forceHide);
  view_->SetPosition(kCarsInRace, kCarsInRace);
  view_->SetLaps(1, levelData_.circles);
  view_->ShowLevel(signal.LevelNumber());
  // Cleared once used, so a CarBuildSignal hides the HUD for one load; several before the same
  // load count as one.
  TODO_forceHide = false;
}

void HUDController::LevelCompletedSignalHandler(const Signals::LevelCompletedSignal&) {
  view_->GetGameObject().SetActive(false);
}

void HUDController::CircleCompleteSignalHandler(const Signals::CircleCompleteSignal& signal) {
  if (!signal.IsPlayer()) return;
  // A level with no laps at all reads 1/0 rather than handing clamp an empty range.
  const int laps = levelData_.circles;
  // With 3 laps, number 4 shows as 3/3 and number 0 as 1/3. The upper bound is at least 1 because
  // std::clamp is undefined when the low bound exceeds the high one.
  view_->SetLaps(std::clamp(signal.Number(), 1, std::max(laps, 1)), laps);
}

void HUDController::PlayerChangedPlaceSignalHandler(const Signals::PlayerChangedPlaceSignal& signal) {
  view_->SetPosition(std::clamp(signal.PlaceNumber(), 1, kCarsInRace), kCarsInRace);
}

void HUDController::CarBuildSignalHandler(const Signals::CarBuildSignal&) { TODO_forceHide = true; }

void HUDController::RaceStartSignalHandler(const Signals::RaceStartSignal&) { view_->HideLevel(); }

void HUDController::OnAfterFrame() {
  // The handle is read anew each frame because the car can be absent, as it is before the first
  // level load. Without a car the method returns early and the warning stays as it was last set.
  const PlayerControl* car = playerControl_.Get();
  if (!car || !view_) return;
  view_->SetTooFastVisible(car->Speed() > abTestService_->TooFastSpeedVisible());
}

}  // namespace TessarinFramework::Game::Controllers
