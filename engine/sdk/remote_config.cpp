#include "engine/sdk/remote_config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/di/container.h"
#include "engine/log/log.h"

namespace Engine::Sdk {

namespace {

constexpr std::string_view kTag = "RemoteConfig";
constexpr std::string_view kKnownKeys = "FailTurnSpeed, CarData, TooFastSpeedVisible";

// A whole text as one finite float ("30", "27.5", "-1e1"), or false.
bool ParseFloat(std::string_view text, float& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // strtof, not from_chars: the web build's standard library has no floating-point from_chars.
  // It reads hexadecimal floats too, which the settings never hold; refuse them.
  if (text.empty() || text.find_first_of("xX") != std::string_view::npos) return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(copy.c_str(), &end);
  if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

nlohmann::json ToJson(const RemoteGameConfig& config) {
  return {{"FailTurnSpeed", config.FailTurnSpeed},
          {"CarData", config.CarData},
          {"TooFastSpeedVisible", config.TooFastSpeedVisible}};
}

}  // namespace

RemoteConfig::RemoteConfig(World& world) : world_(world) {}

void RemoteConfig::Warn(std::vector<std::string>& problems, std::string message) {
  world_.GetLog().Warning(kTag, message);
  problems.push_back(std::move(message));
}

bool RemoteConfig::SetValue(std::string_view key, std::string_view text, std::string* problem) {
  auto refuse = [&](std::string why) {
    if (problem) *problem = std::move(why);
    return false;
  };
  if (key == "CarData") {
    config_.CarData = std::string(text);
    return true;
  }
  float* target = key == "FailTurnSpeed"         ? &config_.FailTurnSpeed
                  : key == "TooFastSpeedVisible" ? &config_.TooFastSpeedVisible
                                                 : nullptr;
  if (!target) return refuse("unknown key '" + std::string(key) + "' (known keys: " + std::string(kKnownKeys) + ")");
  float value = 0.f;
  if (!ParseFloat(text, value))
    return refuse(std::string(key) + ": expected a number, got '" + std::string(text) + "'");
  *target = value;
  return true;
}

std::vector<std::string> RemoteConfig::ReadFile(const std::filesystem::path& file) {
  std::vector<std::string> problems;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Warn(problems, file.string() + ": cannot be read; the remote values keep their defaults");
    return problems;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
    Warn(problems, file.string() + ": not valid JSON (" + e.what() + "); the remote values keep their defaults");
    return problems;
  }
  if (!json.is_object()) {
    Warn(problems, file.string() + ": expected a JSON object of remote values, got " + std::string(json.type_name()) +
                       "; the remote values keep their defaults");
    return problems;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& value = it.value();
    std::string problem;
    bool ok = false;
    if (key == "CarData") {
      // A record written out as an object is as good as its text.
      if (value.is_string()) {
        ok = SetValue(key, value.get_ref<const std::string&>(), &problem);
      } else if (value.is_object()) {
        ok = SetValue(key, value.dump(), &problem);
      } else if (value.is_null()) {
        ok = SetValue(key, "", &problem);
      } else {
        problem = "CarData: expected the car record as text or an object, got " + std::string(value.type_name());
      }
    } else if (key == "FailTurnSpeed" || key == "TooFastSpeedVisible") {
      if (value.is_number()) {
        ok = SetValue(key, value.dump(), &problem);
      } else {
        problem = key + ": expected a number, got " + std::string(value.type_name()) + " " + value.dump();
      }
    } else {
      problem = "unknown key '" + key + "' (known keys: " + std::string(kKnownKeys) + ")";
    }
    if (!ok) Warn(problems, file.string() + ": " + problem + "; ignored");
  }
  return problems;
}

std::vector<std::string> RemoteConfig::Configure(const RemoteConfigOptions& options) {
  config_ = RemoteGameConfig{};
  std::vector<std::string> problems;
  if (!options.dataDir.empty()) {
    const std::filesystem::path file = options.dataDir / kRemoteConfigFileName;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      problems = ReadFile(file);
      world_.GetLog().Info(kTag, "remote values read from " + file.string());
    }
  }
  for (const auto& [key, value] : options.overrides) {
    std::string problem;
    if (!SetValue(key, value, &problem)) Warn(problems, "--remote " + key + "=" + value + ": " + problem + "; ignored");
  }
  if (world_.Tracing()) world_.Trace({{"sdk", "RemoteConfig"}, {"call", "configured"}, {"config", ToJson(config_)}});
  return problems;
}

std::vector<std::string> InstallRemoteConfig(World& world, const RemoteConfigOptions& options) {
  RemoteConfig& remote = world.System<RemoteConfig>();
  std::vector<std::string> problems = remote.Configure(options);
  Di::Container& project = world.ProjectContainer();
  if (!project.HasBinding<RemoteConfig>(/*includeParents=*/false)) project.BindInstance<RemoteConfig>(remote);
  return problems;
}

}  // namespace Engine::Sdk
