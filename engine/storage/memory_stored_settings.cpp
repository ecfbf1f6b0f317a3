/*
 * Keeps ints and floats in two separate maps and ends each set or delete in AfterWrite, where a
 * derived class can save. The hook runs after the maps are updated, so an override sees the new
 * values.
 */
#include "engine/storage/memory_stored_settings.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Engine {

int MemoryStoredSettings::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.ints.find(key);
  return it == values_.ints.end() ? defaultValue : it->second;
}

void MemoryStoredSettings::SetInt(std::string_view key, int value) {
  const auto it = values_.ints.find(key);
  if (it != values_.ints.end()) {
    if (it->second == value) {
      // Called even though nothing changed: FileStoredSettings uses it to retry a save that failed
      // earlier.
      AfterWrite(false);
      return;
    }
    it->second = value;
  } else {
    values_.ints.emplace(std::string(key), value);
  }
  AfterWrite(true);
}

float MemoryStoredSettings::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.floats.find(key);
  return it == values_.floats.end() ? defaultValue : it->second;
}

void MemoryStoredSettings::SetFloat(std::string_view key, float value) {
  // Refused before the lookup, so a NaN or infinity neither replaces a stored value nor creates a
  // key.
  if (!std::isfinite(value)) {
    FloatRefused(key, value);
    AfterWrite(false);
    return;
  }
  const auto it = values_.floats.find(key);
  if (it != values_.floats.end()) {
    // Bitwise, so that 0 and -0 count as different values.
    if (std::memcmp(&it->second, &value, sizeof value) == 0) {
      AfterWrite(false);
      return;
    }
    it->second = value;
  } else {
    values_.floats.emplace(std::string(key), value);
  }
  AfterWrite(true);
}

bool MemoryStoredSettings::HasKey(std::string_view key) const {
  return values_.ints.find(key) != values_.ints.end() || values_.floats.find(key) != values_.floats.end();
}

void MemoryStoredSettings::DeleteKey(std::string_view key) {
  bool changed = false;
  // One name can hold both an int and a float, so both maps are searched; stopping at the first
  // hit could leave HasKey true.
  if (const auto it = values_.ints.find(key); it != values_.ints.end()) {
    values_.ints.erase(it);
    changed = true;
  }
  if (const auto it = values_.floats.find(key); it != values_.floats.end()) {
    values_.floats.erase(it);
    changed = true;
  }
  AfterWrite(changed);
}

void MemoryStoredSettings::DeleteAll() {
  // Must be read before the clears, or it would be false every time.
  const bool changed = !values_.ints.empty() || !values_.floats.empty();
  values_.ints.clear();
  values_.floats.clear();
  AfterWrite(changed);
}

}  // namespace Engine
