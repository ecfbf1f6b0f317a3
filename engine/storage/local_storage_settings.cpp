// Compiled only by the web compiler; native builds see an empty file.
#ifdef __EMSCRIPTEN__

#include "engine/storage/local_storage_settings.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/log/log.h"

// The JavaScript side stays at global scope: EM_JS gives its functions C linkage and exports
// marker symbols, which a namespace (an unnamed one above all) would hide. The bodies are
// JavaScript: the formatter would split their === and !== apart.
// clang-format off

// The JavaScript below is not C++: the formatter would split its "===".
// clang-format off
// Size in UTF-8 bytes of the value under key: -1 when absent, -2 when local storage cannot be used.
// The text is fetched in a second call into a buffer the C++ side owns, so nothing here needs the
// module's allocator from JavaScript.
EM_JS(int, engine_local_storage_size, (const char* key), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    return value === null ? -1 : lengthBytesUTF8(value);
  } catch (e) {
    return -2;
  }
});

// Copies the value under key into out (size bytes, terminator included); leaves out alone on failure.
EM_JS(void, engine_local_storage_copy, (const char* key, char* out, int size), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    if (value !== null) {
      stringToUTF8(value, out, size);
    }
  } catch (e) {
  }
});

// Stores value under key. Returns 1 on success, 0 when refused (quota, private mode, no storage).
EM_JS(int, engine_local_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

// Removes key. Returns 1 on success, 0 when local storage cannot be used.
EM_JS(int, engine_local_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// clang-format on

namespace {

constexpr std::string_view kTag = "Storage";

// The value under key: 1 when found (text set), 0 when absent, -1 when local storage cannot be used.
int ReadItem(const std::string& key, std::string& text) {
  const int size = engine_local_storage_size(key.c_str());
  if (size < 0) {
    return size == -1 ? 0 : -1;
  }
  std::string buffer(static_cast<std::size_t>(size) + 1, '\0');
  engine_local_storage_copy(key.c_str(), buffer.data(), size + 1);
  text.assign(buffer.c_str());
  return 1;
}

}  // namespace

namespace Engine {

LocalStorageSettings::LocalStorageSettings(std::string storageKey, Log& log) : key_(std::move(storageKey)), log_(log) {
  Load();
}

void LocalStorageSettings::Load() {
  std::string text;
  const int found = ReadItem(key_, text);
  if (found < 0) {
    writesThrough_ = false;
    refusalWarned_ = true;
    log_.Warning(kTag,
                 "local storage cannot be used in this browser (private mode, or storage disabled); settings are "
                 "kept for this visit only");
    return;
  }
  if (found == 0) {
    log_.Debug(kTag, "no stored settings under local-storage key '" + key_ + "' yet; starting from defaults");
    return;
  }
  std::string reason;
  StoredValues values;
  std::vector<std::string> dropped;
  try {
    // Every text is parsed as a string_view, so the page holds one JSON parser.
    if (StoredValuesFromJson(nlohmann::json::parse(std::string_view(text)), values, reason, &dropped)) {
      for (const std::string& what : dropped)
        log_.Warning(kTag, "stored settings under local-storage key '" + key_ + "': " + what);
      values_ = std::move(values);
      return;
    }
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
    reason = std::string("not valid JSON: ") + e.what();
  }

  std::string aside;
  for (int n = 1;; ++n) {
    aside = key_ + ".damaged-" + std::to_string(n);
    std::string existing;
    if (ReadItem(aside, existing) != 1) {
      break;
    }
  }
  if (engine_local_storage_set(aside.c_str(), text.c_str()) != 1) {
    writesThrough_ = false;
    log_.Error(kTag, "stored settings under local-storage key '" + key_ + "' are damaged (" + reason +
                         ") and could not be copied to '" + aside +
                         "'; starting from defaults, and this visit will not save settings so that the "
                         "damaged value is kept");
    return;
  }
  // The copy is safe now. What is still whole in the damaged text is kept and saved at once.
  engine_local_storage_remove(key_.c_str());
  std::vector<std::string> notes;
  values_ = SalvageStoredValues(text, &notes);
  const std::size_t kept = values_.ints.size() + values_.floats.size();
  log_.Warning(kTag, "stored settings under local-storage key '" + key_ + "' are damaged (" + reason +
                         "); moved them to key '" + aside + "' and " +
                         (kept == 0 ? std::string("starting from defaults")
                                    : "kept the " + std::to_string(kept) + " values still whole"));
  for (const std::string& what : notes)
    log_.Warning(kTag, "damaged stored settings under local-storage key '" + key_ + "': " + what);
  if (kept > 0) writePending_ = !Save();
}

void LocalStorageSettings::AfterWrite(bool changed) {
  if (!writesThrough_ || !(changed || writePending_)) {
    return;
  }
  writePending_ = !Save();
}

void LocalStorageSettings::FloatRefused(std::string_view key, float value) {
  log_.Warning(kTag, "refused to store " + std::to_string(value) + " under '" + std::string(key) +
                         "': only finite floats can be stored; the previous value is kept");
}

bool LocalStorageSettings::Save() {
  const std::string text = StoredValuesToJson(values_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (engine_local_storage_set(key_.c_str(), text.c_str()) != 1) {
    if (!refusalWarned_)
      log_.Warning(kTag, "cannot save stored settings under local-storage key '" + key_ +
                             "': the browser refused the write (storage full or disabled); the values are kept "
                             "in memory and each later change tries again, without another warning");
    refusalWarned_ = true;
    return false;
  }
  return true;
}

}  // namespace Engine

#endif  // __EMSCRIPTEN__
