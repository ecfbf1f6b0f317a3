#pragma once

// The browser build keeps stored settings in window.localStorage; native builds have no such class.
#ifdef __EMSCRIPTEN__

#include <string>

#include "engine/storage/memory_stored_settings.h"

namespace Engine {

class Log;

// Stored settings kept in the page's local storage under one key, as the same JSON text the
// native file holds, read once at construction and written through on every change.
// A text that is not a JSON object is copied aside to "<key>.damaged-<n>" with a warning, and
// every value still whole in it is kept (SalvageStoredValues); in one that is, a damaged value is dropped with a
// warning and the rest kept. Where local storage is missing or throws (private mode, full quota), the game plays on
// with its values in memory: one warning says so, however many writes are refused after it. The log must outlive this
// object.
class LocalStorageSettings : public MemoryStoredSettings {
 public:
  // Loads the value under storageKey; problems are reported to log with the tag "Storage".
  LocalStorageSettings(std::string storageKey, Log& log);

  LocalStorageSettings(const LocalStorageSettings&) = delete;
  LocalStorageSettings& operator=(const LocalStorageSettings&) = delete;

  // The local-storage key.
  const std::string& StorageKey() const { return key_; }
  // False when this run keeps its changes in memory only (local storage unavailable, or a
  // damaged value that could not be set aside).
  bool WritesThrough() const { return writesThrough_; }

 protected:
  void AfterWrite(bool changed) override;
  void FloatRefused(std::string_view key, float value) override;

 private:
  void Load();
  bool Save();

  std::string key_;
  Log& log_;
  bool writesThrough_ = true;
  bool writePending_ = false;
  bool refusalWarned_ = false;  // the one warning about unusable local storage has been given
};

}  // namespace Engine

#endif  // __EMSCRIPTEN__
