#include "game/services/race_service.h"

#include "engine/path/path_creator.h"
#include "game/signals/race_countdown_signal.h"
#include "game/signals/race_start_signal.h"

namespace TessarinFramework::Game::Services {

void RaceService::Constructor(Engine::Di::SignalBus& signalBus, Settings::Game::GenericSettings& genericSettings,
                              Managers::LevelsManager& levelsManager, Settings::Game::LevelsSettings& levelsSettings) {
  signalBus_ = &signalBus;
  genericSettings_ = &genericSettings;
  levelsManager_ = &levelsManager;
  levelsSettings_ = &levelsSettings;
}

float RaceService::RaceLength() const {
  const Engine::PathCreator* path = mainPath.Get();
  return path ? path->Length() : 0.f;
}

void RaceService::OnBeforeFirstUpdate() {
  if (signalBus_) StartRoutine(RaceStarting());
}

Engine::Routine RaceService::RaceStarting() {
  float countdown = genericSettings_ ? genericSettings_->StartRaceDelay() : 0.f;
  if (countdown > 0.f) {
    while (countdown > 0.f) {
      signalBus_->Fire(Signals::RaceCountdownSignal(countdown));
      co_await Engine::WaitSeconds(1.f);
      countdown -= 1.f;
    }
    signalBus_->Fire(Signals::RaceCountdownSignal(0.f));
  }
  signalBus_->Fire(Signals::RaceStartSignal{});
}

}  // namespace TessarinFramework::Game::Services
