#pragma once
// ABTestService: the three remote experiment values (RemoteKeys), read from the SDK's remote
// configuration at the moment they are asked for (nothing is cached).
#include <optional>
#include <string_view>

#include "game/content/cars_settings.h"

namespace Engine::Sdk {
class RemoteConfig;
}

namespace TessarinFramework::Game::Services {

class ABTestService {
 public:
  // The SDK's remote configuration is the only source of the values; the keys are declared
  // in it here when the run has not declared them yet.
  explicit ABTestService(Engine::Sdk::RemoteConfig& remoteConfig);

  // Passage speed of every turn (RemoteKeys::FailTurnSpeed).
  float FailTurnSpeed() const { return GetFailTurnSpeed(); }
  // A new car record for the player's car, or none when the remote text is blank or unusable.
  std::optional<Settings::Game::CarData> CarData() const { return GetCarData(); }
  // Speed from which arrows show their big-overspeed colour (RemoteKeys::TooFastSpeedVisible).
  float TooFastSpeedVisible() const { return GetTooFastSpeedVisible(); }

  float GetFailTurnSpeed() const;
  // Parses the remote text anew on every call; a text that is not a JSON object or has a
  // value of the wrong type yields none and a warning naming the problem.
  std::optional<Settings::Game::CarData> GetCarData() const;
  float GetTooFastSpeedVisible() const;

 private:
  Engine::Sdk::RemoteConfig& remoteConfig_;
};

// The car record of a CarData text: none for blank text; otherwise the record's defaults
// overwritten by the object's known keys (unknown keys are ignored). Throws
// Settings::ContentError naming the problem when the text is not a usable record.
std::optional<Settings::Game::CarData> ParseRemoteCarData(std::string_view text);

}  // namespace TessarinFramework::Game::Services
