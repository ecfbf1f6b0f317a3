#pragma once
// AdsService: the one place where game events reach the publisher's ads SDK.
//
// It only listens (while enabled) and reports:
//   LevelLoadedSignal      level started; an open lap chunk is dropped unreported
//   LevelCompletedSignal   level completed or failed (score 0); the rate-app prompt
//                          after every completion of level 2
//   CircleCompleteSignal   the player's laps as consecutive chunks "Level <N>": the first
//                          crossing after a load opens one, each later crossing closes the
//                          open chunk and opens the next (computer cars: nothing)
//   ContinueSignal         from the finish screen, when the level's ad flag is set
//                          (GenericSettings::IsShowAds of LevelNumber - 1, read when the
//                          handler runs): an interstitial at "ad_interstitial_levelStart",
//                          whose close sets the time scale back to 1
//   CarFailSignal          the custom event "Turn Failed" with "Level №<N>"
// The SDK decides by itself whether an advertisement is shown; the results of the
// requests are ignored and nothing in the game waits for them.
#include "engine/core/component.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/di/signal_connection.h"
#include "game/content/generic_settings.h"
#include "game/managers/levels_manager.h"

namespace Engine::Sdk {
class PublisherSdk;
}
namespace TessarinFramework::Game::Signals {
class LevelLoadedSignal;
class LevelCompletedSignal;
class CircleCompleteSignal;
class ContinueSignal;
class CarFailSignal;
}  // namespace TessarinFramework::Game::Signals

namespace TessarinFramework::Game::Services {

class AdsService : public Engine::Component {
 public:
  // Placement of the interstitial after the finish screen.
  static constexpr const char* kInterstitialPlacement = "ad_interstitial_levelStart";
  // The level after whose completion the rate-app prompt is asked for.
  static constexpr int kRatePromptLevel = 2;

  // Injected: keeps the three references.
  void Constructor(Engine::Di::SignalBus& signalBus, Managers::LevelsManager& levelsManager,
                   Settings::Game::GenericSettings& genericSettings);

  // Reports the level start and drops an open lap chunk.
  void LevelLoadedSignalHandler(const Signals::LevelLoadedSignal& signal);
  // Reports the level's completion or failure; the rate-app prompt after level 2.
  void LevelCompletedSignalHandler(const Signals::LevelCompletedSignal& signal);
  // Closes the open lap chunk and opens the next one, for the player's car only.
  void CircleCompleteSignalHandler(const Signals::CircleCompleteSignal& signal);
  // Requests the interstitial after the finish screen of a level marked for ads.
  void ContinueSignalHandler(const Signals::ContinueSignal& signal);
  // Reports the player's failed turn.
  void CarFailSignalHandler(const Signals::CarFailSignal& signal);

  // True while a lap chunk reported as started has not been reported as completed.
  bool IsStartCircle() const { return isStartCircle; }

 protected:
  // Subscribes in this order: LevelLoaded, LevelCompleted, CircleComplete, Continue, CarFail.
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Engine::Sdk::PublisherSdk& Sdk() const;

  Engine::Di::SignalBus* signalBus_ = nullptr;
  Engine::Di::SignalConnections connections_;  // held while enabled
  Managers::LevelsManager* levelsManager = nullptr;
  Settings::Game::GenericSettings* genericSettings = nullptr;
  bool isStartCircle = false;
  // The race loaded last is a daily race (announced as level 0): its laps and failed turns are
  // no level's, up to the next level's announcement.
  bool dailyRace_ = false;
};

}  // namespace TessarinFramework::Game::Services
