#pragma once
// RemoteKeys: the game's remote experiment values, each with its type and its default, stated
// once. ABTestService reads them; the debug console takes its passage-speed default from here.
#include <string>

#include "engine/sdk/remote_config.h"

namespace TessarinFramework::Game::Services {

struct RemoteKeys {
  // Passage speed of every turn.
  static constexpr Engine::Sdk::RemoteKey<float> FailTurnSpeed{"FailTurnSpeed", 30.f};  // = 30
  // JSON text of the player's car record; blank = none.
  static inline const Engine::Sdk::RemoteKey<std::string> CarData{"CarData", ""};  // = ""
  // Speed from which the arrows show their big-overspeed colour.
  static constexpr Engine::Sdk::RemoteKey<float> TooFastSpeedVisible{"TooFastSpeedVisible", 25.f};  // = 25

  // Declares the three in the run's remote configuration (before it is configured, so the
  // served file and overrides know them); declaring again keeps their values.
  static void DeclareIn(Engine::Sdk::RemoteConfig& remoteConfig) {
    remoteConfig.Declare(FailTurnSpeed);
    remoteConfig.Declare(CarData);
    remoteConfig.Declare(TooFastSpeedVisible);
  }
};

}  // namespace TessarinFramework::Game::Services
