#pragma once
// StoredSettings: the interface of the device's stored integer and float values by key.

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The device's stored settings: integer and float values by key, each with a default when absent.
// Integers and floats live side by side: one key may hold both, HasKey is true if either exists,
// DeleteKey removes both. Non-finite floats are refused (they have no form in the stored file).
class StoredSettings {
 public:
  virtual ~StoredSettings() = default;

  // The integer stored under key, or defaultValue when there is none.
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  // Stores an integer under key.
  virtual void SetInt(std::string_view key, int value) = 0;
  // The float stored under key, or defaultValue when there is none.
  virtual float GetFloat(std::string_view key, float defaultValue = 0.f) const = 0;
  // Stores a float under key; a NaN or infinity is refused and the old value kept.
  virtual void SetFloat(std::string_view key, float value) = 0;
  // Whether key holds an integer or a float.
  virtual bool HasKey(std::string_view key) const = 0;
  // Removes the integer and the float stored under key.
  virtual void DeleteKey(std::string_view key) = 0;
  // Removes every key.
  virtual void DeleteAll() = 0;
};

// Every stored value; the in-memory state of each StoredSettings implementation.
struct StoredValues {
  std::map<std::string, int, std::less<>> ints;
  std::map<std::string, float, std::less<>> floats;

  bool operator==(const StoredValues&) const = default;
};

// The stored form: {"ints":{"Key":1},"floats":{"Key":0.5}}.
nlohmann::json StoredValuesToJson(const StoredValues& values);

// Reads the stored form. Both members are optional; anything else in the object is ignored.
// Returns false, with a reason in error, only when the document is not an object. Any other
// damage costs only the value it touches: a member that is not an object, an int that is not
// a 32-bit integer or a float that is not a finite number is left out of values. A whole
// number written as a float under "ints" (8.0) is read as that integer. Each value left out
// ("dropped ...") or read that way ("read ...") is described, naming its key and what it
// held, in notes, when given.
bool StoredValuesFromJson(const nlohmann::json& document, StoredValues& values, std::string& error,
                          std::vector<std::string>* notes = nullptr);

// Every value still whole in a stored text the JSON parser refuses (cut short, a stray byte,
// a NaN or 1e400 somewhere): each "key":value pair inside "ints" or "floats" that stands
// complete, followed by a comma or a closing brace, is read as StoredValuesFromJson reads it.
// A pair cut off, or whose value is not a number that fits, is left out; notes (when given)
// describes each one left out or mended, as above. A key given twice keeps its later value.
StoredValues SalvageStoredValues(std::string_view text, std::vector<std::string>* notes = nullptr);

}  // namespace Engine
