#pragma once
// RemoteConfig: the remote-configuration part of the publisher SDK stand-in.
//
// The real service would fetch the game-configuration record from the publisher's
// servers. Ours serves it from `remote_config.json` in the user's data folder when that
// file exists, then from command-line overrides (`racer --remote KEY=VALUE`, applied in
// the order given), and from the record's defaults otherwise. Bad values are survived:
// each one is reported as a warning (tag "RemoteConfig") and the key keeps what it had.
//
// File form: one JSON object, e.g.
//   { "FailTurnSpeed": 32, "TooFastSpeedVisible": 24, "CarData": "{\"maxSpeed\": 30}" }
// `CarData` is text holding a car record as JSON; an object is accepted too and kept as
// its JSON text. Keys the record does not have are warned about and ignored.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/world.h"

namespace Engine::Sdk {

// The game-configuration record the remote configuration delivers.
struct RemoteGameConfig {
  float FailTurnSpeed = 30.f;        // = 30; passage speed of every turn
  std::string CarData;               // = ""; JSON text of the player's car record, blank = none
  float TooFastSpeedVisible = 25.f;  // = 25; speed shown as much too fast

  bool operator==(const RemoteGameConfig&) const = default;
};

// File name of the served record inside the data folder.
inline constexpr std::string_view kRemoteConfigFileName = "remote_config.json";

// What the executable hands to the remote configuration at start-up.
struct RemoteConfigOptions {
  std::filesystem::path dataDir;                               // = none; where remote_config.json is looked for
  std::vector<std::pair<std::string, std::string>> overrides;  // = none; KEY=VALUE pairs, in order
};

class RemoteConfig : public WorldSystem {
 public:
  explicit RemoteConfig(World& world);

  // Starts from the defaults, reads the data folder's file (if any), then the overrides.
  // Returns the problems found (each also logged as a warning); empty when all was fine.
  std::vector<std::string> Configure(const RemoteConfigOptions& options);
  // Sets one key from its text form (a number, or the CarData text); false with the
  // reason in *problem when the key is unknown or the value does not fit it.
  bool SetValue(std::string_view key, std::string_view text, std::string* problem = nullptr);
  // Replaces the whole record (tests, tools).
  void SetGameConfig(RemoteGameConfig config) { config_ = std::move(config); }

  // The current record: defaults until configured, the served values afterwards.
  const RemoteGameConfig& GetGameConfig() const { return config_; }
  // The run's log, for the services that interpret the values.
  Log& GetLog() const { return world_.GetLog(); }

 private:
  std::vector<std::string> ReadFile(const std::filesystem::path& file);
  void Warn(std::vector<std::string>& problems, std::string message);

  World& world_;
  RemoteGameConfig config_;
};

// Configures the run's remote configuration and binds it into the whole-run container
// (once; a second call only configures again). Call before the first scene loads.
std::vector<std::string> InstallRemoteConfig(World& world, const RemoteConfigOptions& options);

}  // namespace Engine::Sdk
