#pragma once
// MemoryStoredSettings: stored settings held in memory, the base of the persistent kinds.

#include "engine/storage/stored_settings.h"

namespace Engine {

// Stored settings that live in memory only: for tests, and the fallback where nothing persists.
// Persistent implementations derive from it and save in AfterWrite.
class MemoryStoredSettings : public StoredSettings {
 public:
  // Empty settings.
  MemoryStoredSettings() = default;
  // Settings holding the given values.
  explicit MemoryStoredSettings(StoredValues values) : values_(std::move(values)) {}

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  float GetFloat(std::string_view key, float defaultValue = 0.f) const override;
  void SetFloat(std::string_view key, float value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  // Every value currently held.
  const StoredValues& Values() const { return values_; }

 protected:
  // Called after every set or delete; changed is false when it stored an equal value, deleted a
  // missing key or refused a float (so a persistent store may skip the write, or retry one).
  virtual void AfterWrite(bool /*changed*/) {}
  // Called when SetFloat refuses a non-finite value, before AfterWrite(false).
  virtual void FloatRefused(std::string_view /*key*/, float /*value*/) {}

  StoredValues values_;
};

}  // namespace Engine
