/*
 * Keeps a list of named, typed values and lets a JSON file and then text overrides replace their
 * defaults. Text goes through FromText and file JSON through FromJson; both take the type from the
 * entry's default, so an entry's value keeps its declared type. Configure runs the whole sequence
 * over the shared entries_ list, so keys must be declared before it. Bad input is logged and
 * returned as a problem and leaves the value alone, while misuse by calling code throws
 * std::logic_error.
 */
#include "engine/sdk/remote_config.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/log/log.h"

namespace Engine::Sdk {

namespace {

constexpr std::string_view kRemoteConfigTag = "RemoteConfig";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole text as one finite float ("30", "27.5", "-1e1"), or false.
bool ParseFloat(std::string_view text, float& out) {
  // The parsers for numbers and booleans drop blanks at both ends, so " 30 " reads as 30. Only
  // spaces and tabs count.
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // strtof, not from_chars: the web build's standard library has no floating-point from_chars.
  // It reads hexadecimal floats too, which the settings never hold; refuse them.
  if (text.empty() || text.find_first_of("xX") != std::string_view::npos) return false;
  // strtof needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so a stale ERANGE would
  // refuse a good number.
  errno = 0;
  const float value = std::strtof(copy.c_str(), &end);
  // Three refusals: "1e50" is out of a float's range, "30m" stops before the end of the text, and
  // "inf" or "nan" parse fully but are not finite.
  if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// A whole text as one 32-bit integer ("12", "-3"), or false.
bool ParseInt(std::string_view text, int32_t& out) {
  text = TrimBlanks(text);
  // from_chars does not accept a leading plus sign, so it is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, out);
  // "12abc" stops at the 'a' and "3000000000" overflows 32 bits; both are refused. In the first
  // case out already holds 12, so callers must use it only on true.
  return !text.empty() && error == std::errc{} && stop == end;
}

// "true" or "1", "false" or "0", or false.
bool ParseBool(std::string_view text, bool& out) {
  text = TrimBlanks(text);
  const bool yes = text == "true" || text == "1";
  if (!yes && text != "false" && text != "0") return false;
  out = yes;
  return true;
}

// What a key of this type expects, for the messages.
std::string_view Expectation(const RemoteValue& like) {
  // The case numbers follow the order of RemoteValue's alternatives; reordering the variant means
  // reordering these.
  switch (like.index()) {
    case 0:
      return "true or false";
    case 1:
      return "a whole number";
    case 2:
      return "a number";
    default:
      return "text";
  }
}

// The value of `text` in the type of `like`, or nothing when it does not fit.
std::optional<RemoteValue> FromText(const RemoteValue& like, std::string_view text) {
  // A text key takes the text unchanged, blanks included, so this branch cannot fail.
  if (std::holds_alternative<std::string>(like)) return RemoteValue(std::string(text));
  if (std::holds_alternative<float>(like)) {
    float value = 0.f;
    if (ParseFloat(text, value)) return RemoteValue(value);
  } else if (std::holds_alternative<int32_t>(like)) {
    int32_t value = 0;
    if (ParseInt(text, value)) return RemoteValue(value);
  } else {
    bool value = false;
    if (ParseBool(text, value)) return RemoteValue(value);
  }
  return std::nullopt;
}

// The value of a file's JSON in the type of `like`, or nothing when it does not fit.
std::optional<RemoteValue> FromJson(const RemoteValue& like, const nlohmann::json& json) {
  if (std::holds_alternative<std::string>(like)) {
    // A record written out as an object is as good as its text.
    if (json.is_string()) return RemoteValue(json.get<std::string>());
    if (json.is_object() || json.is_array()) return RemoteValue(json.dump());
    if (json.is_null()) return RemoteValue(std::string());
    return std::nullopt;
  }
  if (std::holds_alternative<bool>(like)) {
    if (json.is_boolean()) return RemoteValue(json.get<bool>());
    return std::nullopt;
  }
  // Tells 30 from 30.0: a whole-number key takes the first and refuses the second. A float key
  // takes both.
  if (std::holds_alternative<int32_t>(like) && !json.is_number_integer()) return std::nullopt;
  if (!json.is_number()) return std::nullopt;
  // Through the text form, so a file's value meets the same range checks as an override's.
  return FromText(like, json.dump());
}

nlohmann::json ToJson(const RemoteValue& value) {
  // Parentheses matter here: with braces the JSON library may build a one-element array. A float
  // is widened to double, so 0.1 appears in the trace as about 0.10000000149.
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

}  // namespace

RemoteConfig::RemoteConfig(World& world) : world_(world) {}

Log& RemoteConfig::GetLog() const { return world_.GetLog(); }

RemoteConfig::Entry* RemoteConfig::FindEntry(std::string_view name) {
  // Names are unique because DeclareValue looks here before adding. The returned pointer points
  // into entries_, so declaring a new key may invalidate it.
  for (Entry& entry : entries_)
    if (entry.name == name) return &entry;
  return nullptr;
}

const RemoteConfig::Entry* RemoteConfig::FindEntry(std::string_view name) const {
  // Shares the search above; the cast is harmless since the search changes nothing and the result
  // is const again.
  return const_cast<RemoteConfig*>(this)->FindEntry(name);
}

void RemoteConfig::DeclareValue(std::string_view name, RemoteValue defaultValue) {
  if (const Entry* entry = FindEntry(name)) {
    // A repeated declaration of the same type changes nothing: the first default stays, even when
    // the new one differs.
    if (entry->defaultValue.index() != defaultValue.index())
      throw std::logic_error("RemoteConfig: key '" + std::string(name) + "' declared again with another type");
    return;
  }
  // Copied before the next line moves defaultValue away; value and default start equal.
  RemoteValue value = defaultValue;
  entries_.push_back({std::string(name), std::move(defaultValue), std::move(value)});
}

const RemoteValue& RemoteConfig::CheckedValue(std::string_view name) const {
  const Entry* entry = FindEntry(name);
  if (!entry) throw std::logic_error("RemoteConfig: key '" + std::string(name) + "' used before it was declared");
  // A reference into entries_, handed on by Get; it holds only until a new key is declared.
  return entry->value;
}

void RemoteConfig::ThrowWrongType(std::string_view name) {
  throw std::logic_error("RemoteConfig: key '" + std::string(name) + "' used as another type than declared");
}

std::string RemoteConfig::UnknownKey(std::string_view key) const {
  std::string known;
  for (const Entry& entry : entries_) known += (known.empty() ? "" : ", ") + entry.name;
  return "unknown key '" + std::string(key) + "' (known keys: " + (known.empty() ? "none" : known) + ")";
}

void RemoteConfig::Warn(std::vector<std::string>& problems, std::string message) {
  // Logged first, because the next line moves the message away.
  world_.GetLog().Warning(kRemoteConfigTag, message);
  problems.push_back(std::move(message));
}

// Changes the entry only once the whole text has been converted, so a refusal leaves the old
// value. It does not log; Configure turns the reason into a warning.
bool RemoteConfig::SetValue(std::string_view key, std::string_view text, std::string* problem) {
  auto refuse = [&](std::string why) {
    if (problem) *problem = std::move(why);
    return false;
  };
  Entry* entry = FindEntry(key);
  if (!entry) return refuse(UnknownKey(key));
  std::optional<RemoteValue> value = FromText(entry->defaultValue, text);
  if (!value)
    return refuse(std::string(key) + ": expected " + std::string(Expectation(entry->defaultValue)) + ", got '" +
                  std::string(text) + "'");
  entry->value = std::move(*value);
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
    // Every text is parsed as a string_view, so the page holds one JSON parser.
    json = nlohmann::json::parse(std::string_view(text));
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
    Warn(problems, file.string() + ": not valid JSON (" + e.what() + "); the remote values keep their defaults");
    return problems;
  }
  if (!json.is_object()) {
    Warn(problems, file.string() + ": expected a JSON object of remote values, got " + std::string(json.type_name()) +
                       "; the remote values keep their defaults");
    return problems;
  }
  // Each key stands alone: a bad one is reported and skipped, and the rest still apply. The JSON
  // library keeps object keys sorted by default, so problems come in key order, not file order.
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    Entry* entry = FindEntry(key);
    if (!entry) {
      Warn(problems, file.string() + ": " + UnknownKey(key) + "; ignored");
      continue;
    }
    std::optional<RemoteValue> value = FromJson(entry->defaultValue, it.value());
    if (!value) {
      // FromJson also takes objects and arrays for a text key, so the message is wider than the
      // one for an override.
      const std::string_view expected = std::holds_alternative<std::string>(entry->defaultValue)
                                            ? "text or a JSON object"
                                            : Expectation(entry->defaultValue);
      Warn(problems, file.string() + ": " + key + ": expected " + std::string(expected) + ", got " +
                         it.value().type_name() + " " + it.value().dump() + "; ignored");
      continue;
    }
    entry->value = std::move(*value);
  }
  return problems;
}

std::vector<std::string> RemoteConfig::Configure(const RemoteConfigOptions& options) {
  // Resetting first means a second call does not inherit values from an earlier file or override.
  for (Entry& entry : entries_) entry.value = entry.defaultValue;
  std::vector<std::string> problems;
  if (!options.dataDir.empty()) {
    const std::filesystem::path file = options.dataDir / kRemoteConfigFileName;
    std::error_code ec;
    // The error_code form does not throw; a missing file is normal and adds no problem.
    if (std::filesystem::is_regular_file(file, ec)) {
      problems = ReadFile(file);
      world_.GetLog().Info(kRemoteConfigTag, "remote values read from " + file.string());
    }
  }
  // Applied after the file, so an override wins, and the last of several for one key wins. With
  // default 20 and 32 in the file, an override of "abc" is refused for a number key and 32 stays.
  for (const auto& [key, value] : options.overrides) {
    std::string problem;
    if (!SetValue(key, value, &problem)) Warn(problems, "--remote " + key + "=" + value + ": " + problem + "; ignored");
  }
  if (world_.Tracing()) {
    nlohmann::json config = nlohmann::json::object();
    // Records the final values, after file and overrides, not the defaults.
    for (const Entry& entry : entries_) config[entry.name] = ToJson(entry.value);
    world_.Trace({{"sdk", "RemoteConfig"}, {"call", "configured"}, {"config", std::move(config)}});
  }
  return problems;
}

std::vector<std::string> InstallRemoteConfig(World& world, const RemoteConfigOptions& options) {
  RemoteConfig& remote = world.System<RemoteConfig>();
  std::vector<std::string> problems = remote.Configure(options);
  Di::Container& project = world.ProjectContainer();
  // Only the project container's own bindings are checked, so a repeated call does not bind twice.
  if (!project.HasBinding<RemoteConfig>(/*includeParents=*/false)) project.BindInstance<RemoteConfig>(remote);
  return problems;
}

}  // namespace Engine::Sdk
