#pragma once
// RemoteConfig: the remote-configuration part of the publisher SDK stand-in, a typed
// key/value store.
//
// The real service would fetch the game's values from the publisher's servers. Ours knows
// no key of its own: the game declares each key with its type and default (Declare), and
// Configure then serves `remote_config.json` from the user's data folder when that file
// exists, then command-line overrides (`racer --remote KEY=VALUE`, applied in the order
// given), and the declared defaults otherwise. Bad values are survived: each one is
// reported as a warning (tag "RemoteConfig") and the key keeps what it had.
//
// File form: one JSON object of declared keys, e.g.
//   { "FailTurnSpeed": 32, "CarData": "{\"maxSpeed\": 30}" }
// A number key takes a JSON number, a whole-number key an integer, a yes/no key true or
// false. A text key takes a string; an object or array is kept as its JSON text and null
// as "". Keys nobody declared are warned about and ignored.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/world_system.h"

namespace Engine {
class Log;
}

namespace Engine::Sdk {

// One remote value: yes/no, whole number, number or text.
using RemoteValue = std::variant<bool, int32_t, float, std::string>;

// A key as its owner declares it: the name served under and the value without a remote one.
// T is one of RemoteValue's alternatives.
template <class T>
struct RemoteKey {
  std::string_view name;
  T defaultValue;
};

// File name of the served values inside the data folder.
inline constexpr std::string_view kRemoteConfigFileName = "remote_config.json";

// What the executable hands to the remote configuration at start-up.
struct RemoteConfigOptions {
  std::filesystem::path dataDir;                               // = none; where remote_config.json is looked for
  std::vector<std::pair<std::string, std::string>> overrides;  // = none; KEY=VALUE pairs, in order
};

class RemoteConfig : public WorldSystem {
 public:
  explicit RemoteConfig(World& world);

  // Adds a key with its default (the value until something serves another). Declaring a
  // key again with the same type keeps its value; another type is a programmer error
  // (std::logic_error).
  template <class T>
  void Declare(const RemoteKey<T>& key) {
    DeclareValue(key.name, RemoteValue(key.defaultValue));
  }
  void DeclareValue(std::string_view name, RemoteValue defaultValue);
  // True once the key has been declared.
  bool IsDeclared(std::string_view name) const { return FindEntry(name) != nullptr; }

  // The key's current value. Reading a key that was not declared, or as another type, is a
  // programmer error (std::logic_error).
  template <class T>
  const T& Get(const RemoteKey<T>& key) const {
    const T* value = std::get_if<T>(&CheckedValue(key.name));
    if (!value) ThrowWrongType(key.name);
    return *value;
  }
  // Sets a declared key's value directly (tests, tools); the same errors as Get.
  template <class T>
  void Set(const RemoteKey<T>& key, T value) {
    (void)Get(key);
    FindEntry(key.name)->value = std::move(value);
  }

  // Starts every key from its default, reads the data folder's file (if any), then the
  // overrides. Returns the problems found (each also logged as a warning); empty when all
  // was fine.
  std::vector<std::string> Configure(const RemoteConfigOptions& options);
  // Sets one key from its text form (a number, true/false, or the text itself); false with
  // the reason in *problem when the key is unknown or the text does not fit its type.
  bool SetValue(std::string_view key, std::string_view text, std::string* problem = nullptr);

  // The run's log, for the services that interpret the values.
  Log& GetLog() const;

 private:
  struct Entry {
    std::string name;
    RemoteValue defaultValue;
    RemoteValue value;
  };

  Entry* FindEntry(std::string_view name);
  const Entry* FindEntry(std::string_view name) const;
  const RemoteValue& CheckedValue(std::string_view name) const;
  [[noreturn]] static void ThrowWrongType(std::string_view name);
  std::string UnknownKey(std::string_view key) const;
  std::vector<std::string> ReadFile(const std::filesystem::path& file);
  void Warn(std::vector<std::string>& problems, std::string message);

  World& world_;
  std::vector<Entry> entries_;  // in declaration order
};

// Configures the run's remote configuration and binds it into the whole-run container
// (once; a second call only configures again). Declare the keys first; call before the
// first scene loads.
std::vector<std::string> InstallRemoteConfig(World& world, const RemoteConfigOptions& options);

}  // namespace Engine::Sdk
