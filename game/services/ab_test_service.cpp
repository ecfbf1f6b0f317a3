#include "game/services/ab_test_service.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/sdk/remote_config.h"
#include "game/content/content_error.h"
#include "game/content/settings_reader.h"
#include "game/services/remote_keys.h"

namespace TessarinFramework::Game::Services {

using Settings::Game::CarData;

namespace {
constexpr std::string_view kSource = "remote value CarData";
}

std::optional<CarData> ParseRemoteCarData(std::string_view text) {
  const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  if (blank) return std::nullopt;
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
    throw Settings::ContentError(std::string(kSource) + ": not valid JSON (" + e.what() + ")");
  }
  if (!json.is_object())
    throw Settings::ContentError(std::string(kSource) + ": expected a JSON object, got " +
                                 std::string(json.type_name()));
  // Keys that name no field are ignored here, unlike in the authored settings files: the
  // remote record may come from a newer game version with more fields.
  std::vector<std::string_view> names;
  Settings::ForEachField(CarData{}, [&](const char* name, const auto&) { names.emplace_back(name); });
  nlohmann::json known = nlohmann::json::object();
  for (auto it = json.begin(); it != json.end(); ++it)
    if (std::find(names.begin(), names.end(), it.key()) != names.end()) known[it.key()] = it.value();
  return Settings::ReadRecord<CarData>(known, kSource);
}

ABTestService::ABTestService(Engine::Sdk::RemoteConfig& remoteConfig) : remoteConfig_(remoteConfig) {
  // A run that configured no remote values (tests, tools) serves the defaults.
  RemoteKeys::DeclareIn(remoteConfig_);
}

float ABTestService::GetFailTurnSpeed() const { return remoteConfig_.Get(RemoteKeys::FailTurnSpeed); }

float ABTestService::GetTooFastSpeedVisible() const { return remoteConfig_.Get(RemoteKeys::TooFastSpeedVisible); }

std::optional<CarData> ABTestService::GetCarData() const {
  try {
    return ParseRemoteCarData(remoteConfig_.Get(RemoteKeys::CarData));
  } catch (const Settings::ContentError& e) {
    remoteConfig_.GetLog().Warning("ABTestService",
                                   std::string(e.what()) + "; the player's car uses its record from the car settings");
    return std::nullopt;
  }
}

}  // namespace TessarinFramework::Game::Services
