/*
 * Translates race signals into reports and requests on the publisher SDK, which is looked up in
 * the world at each call instead of being stored. Injection has to come first, since the
 * subscriptions made in OnEnabled and dropped in OnDisabled need the bus. The level-loaded handler
 * prepares the state that later handlers share: dailyRace_, which mutes laps and failed turns, and
 * isStartCircle, which remembers an open lap chunk.
 */
#include "game/services/ads_service.h"

#include <string>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/sdk/publisher_sdk.h"
#include "game/signals/car_fail_signal.h"
#include "game/signals/circle_complete_signal.h"
#include "game/signals/continue_signal.h"
#include "game/signals/game_signals.h"
#include "game/signals/level_completed_signal.h"
#include "game/signals/level_loaded_signal.h"

namespace TessarinFramework::Game::Services {

using namespace Signals;

void AdsService::Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager,
                             Settings::Game::GenericSettings& genericSettings) {
  signalBus_ = &signalBus;
  this->levelsManager = &levelsManager;
  this->genericSettings = &genericSettings;
}

void AdsService::OnEnabled() {
  // Constructor sets all three pointers together, so a set bus also vouches for levelsManager and
  // genericSettings, which the handlers use unchecked. When enabled before injection, the
  // component subscribes to nothing.
  if (!signalBus_) return;
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &AdsService::LevelLoadedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &AdsService::LevelCompletedSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &AdsService::CircleCompleteSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &AdsService::ContinueSignalHandler));
  connections_.Add(Engine::Di::Connect(*signalBus_, *this, &AdsService::CarFailSignalHandler));
}

void AdsService::OnDisabled() { connections_.DisconnectAll(); }

Engine::Sdk::PublisherSdk& AdsService::Sdk() const { return GetWorld().System<Engine::Sdk::PublisherSdk>(); }

// A daily race reports its own event (game/daily/daily_race.h), none of the levels' calls.
void AdsService::LevelLoadedSignalHandler(const LevelLoadedSignal& signal) {
  // Kept for the lap and failed-turn handlers, which test this flag and not a level number. A
  // daily race returns before isStartCircle is reset, but its laps leave that flag alone and the
  // next level's load clears it.
  dailyRace_ = signal.LevelNumber() == Managers::LevelsManager::kDailyRaceLevelNumber;
  if (dailyRace_) return;
  Sdk().ReportLevelStarted(signal.LevelNumber());
  isStartCircle = false;
}

void AdsService::LevelCompletedSignalHandler(const LevelCompletedSignal& signal) {
  if (signal.LevelNumber() == Managers::LevelsManager::kDailyRaceLevelNumber) return;
  if (signal.IsPlayerWin())
    Sdk().ReportLevelCompleted(signal.LevelNumber(), 0);
  else
    Sdk().ReportLevelFailed(signal.LevelNumber(), 0);
  if (signal.LevelNumber() == kRatePromptLevel) Sdk().ShowRateAppPrompt();
}

void AdsService::CircleCompleteSignalHandler(const CircleCompleteSignal& signal) {
  if (!signal.IsPlayer() || dailyRace_) return;
  // Closing comes before opening, so two chunks are never open at once.
  if (isStartCircle) Sdk().ReportChunkCompleted();
  Sdk().ReportChunkStarted("Level " + std::to_string(levelsManager->LevelNumber()), signal.Number());
  isStartCircle = true;
}

void AdsService::ContinueSignalHandler(const ContinueSignal& signal) {
  // The ad flag is looked up one below the level number: level 3 asks for entry 2.
  if (!signal.IsFinish() || !genericSettings->IsShowAds(levelsManager->LevelNumber() - 1)) return;
  // The world outlives every advertisement; this component may not (its scene can go).
  Engine::World& world = GetWorld();
  Sdk().ShowInterstitial(kInterstitialPlacement, [&world] { world.GetTime().SetTimeScale(1.f); });
  world.GetLog().Info("AdsService", std::string("showInterstitial ") + kInterstitialPlacement);
}

void AdsService::CarFailSignalHandler(const CarFailSignal&) {
  if (dailyRace_) return;
  Sdk().ReportCustomEvent("Turn Failed", "Level №" + std::to_string(levelsManager->LevelNumber()));
}

}  // namespace TessarinFramework::Game::Services
