/*
 * Keeps small texts, called records, under plain names in one of three places: memory, one file
 * each in a folder, or, in the Emscripten build, one local-storage key each. The three share
 * IsPlainName, which every Write passes before a name becomes a map key, a file name or a storage
 * key. The file and browser stores hold no copy of the records, so each Read and List goes back to
 * the storage. Nothing here looks inside a text: a caller that finds one damaged calls SetAside,
 * which takes it out of the reach of Read and List.
 */
#include "engine/storage/record_store.h"

#include <algorithm>
#include <system_error>

#include "engine/log/log.h"
#include "engine/storage/durable_file.h"

namespace Engine {

namespace {

constexpr std::string_view kRecordsTag = "Records";
constexpr size_t kMaxNameLength = 64;
constexpr std::string_view kRecordExtension = ".json";
constexpr std::string_view kSetAsideSuffix = ".damaged";

}  // namespace

// Accepts 1 to 64 ASCII letters, digits, hyphens and underscores. Dots and slashes are refused, so
// a name can neither leave the folder nor collide with a suffix added here: "level_1" passes,
// "../x" and "x.damaged" fail at their first dot. The ranges are spelled out so that the answer
// does not depend on the locale.
bool RecordStore::IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (const char c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

// ---- In memory --------------------------------------------------------------------------

std::optional<std::string> MemoryRecordStore::Read(std::string_view name) const {
  const auto it = records_.find(name);
  if (it == records_.end()) return std::nullopt;
  return it->second;
}

bool MemoryRecordStore::Write(std::string_view name, std::string_view text) {
  if (!IsPlainName(name)) return false;
  records_.insert_or_assign(std::string(name), std::string(text));
  return true;
}

void MemoryRecordStore::SetAside(std::string_view name) {
  const auto it = records_.find(name);
  if (it == records_.end()) return;
  // The copy comes before the erase, which ends the iterator. One set-aside text is held per name,
  // so a second damaged record replaces the first.
  setAside_.insert_or_assign(it->first, it->second);
  records_.erase(it);
}

std::vector<std::string> MemoryRecordStore::List() const {
  std::vector<std::string> names;
  for (const auto& [name, text] : records_) names.push_back(name);
  return names;
}

// True means that no such record exists afterwards, so removing an absent one succeeds; only a
// name that could never be a record gives false.
bool MemoryRecordStore::Remove(std::string_view name) {
  if (!IsPlainName(name)) return false;
  if (const auto it = records_.find(name); it != records_.end()) records_.erase(it);
  return true;
}

// ---- Files ------------------------------------------------------------------------------

FileRecordStore::FileRecordStore(std::filesystem::path folder, Log& log) : folder_(std::move(folder)), log_(log) {}

// Does not check the name itself: callers run IsPlainName first. An absolute path on the right of
// the slash operator would discard folder_ altogether.
std::filesystem::path FileRecordStore::PathOf(std::string_view name) const {
  return folder_ / (std::string(name) + std::string(kRecordExtension));
}

std::optional<std::string> FileRecordStore::Read(std::string_view name) const {
  if (!IsPlainName(name)) return std::nullopt;
  const std::filesystem::path path = PathOf(name);
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file reads as a record, and a link to
  // nothing counts as absent and gives no warning.
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  // A folder, a pipe or a device under a record's name would block or mislead the reader.
  if (status.type() != std::filesystem::file_type::regular) {
    log_.Warning(kRecordsTag, "'" + path.string() + "' is not a regular file; it is ignored");
    return std::nullopt;
  }
  std::string text;
  if (const int error = ReadWholeFile(path, text); error != 0) {
    log_.Warning(kRecordsTag, "cannot read '" + path.string() + "': " + ErrnoText(error) + "; it is ignored");
    return std::nullopt;
  }
  return text;
}

bool FileRecordStore::Write(std::string_view name, std::string_view text) {
  if (!IsPlainName(name)) {
    log_.Error(kRecordsTag, "a record cannot be named '" + std::string(name) + "'; it is not saved");
    return false;
  }
  std::error_code ec;
  // The folder is made by the first Write rather than the constructor; one that already exists is
  // no error.
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    log_.Error(kRecordsTag, "cannot save '" + std::string(name) + "': making the folder '" + folder_.string() +
                                "' failed: " + ec.message());
    return false;
  }
  const std::filesystem::path path = PathOf(name);
  // With no temporary name passed, each call gets a new one beside the record. On failure the
  // previous text stays in place.
  if (const auto failure = ReplaceFileDurably(path, text)) {
    log_.Error(kRecordsTag, "cannot save '" + path.string() + "': " + *failure);
    return false;
  }
  return true;
}

void FileRecordStore::SetAside(std::string_view name) {
  if (!IsPlainName(name)) return;
  const std::filesystem::path path = PathOf(name);
  std::filesystem::path aside = path;
  aside += std::string(kSetAsideSuffix);
  std::error_code ec;
  // The rename replaces an earlier set-aside file of the same name, so "x.json.damaged" holds the
  // latest damaged text only.
  std::filesystem::rename(path, aside, ec);
  if (ec) log_.Error(kRecordsTag, "cannot move '" + path.string() + "' aside: " + ec.message());
}

std::vector<std::string> FileRecordStore::List() const {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that does not exist yet sets ec in the constructor, so the loop never runs and the
  // list is empty. An error on the way ends the loop with the names found so far.
  for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    std::error_code typeError;
    // The extension is the last one only: "a.json" gives the name "a", while "a.json.damaged" and
    // a writer's "a.json.tmp-12-1" have other extensions and are passed over.
    if (path.extension() == kRecordExtension && IsPlainName(path.stem().string()) && it->is_regular_file(typeError))
      names.push_back(path.stem().string());
  }
  // Directory iteration has no defined order; sorting gives callers a stable one.
  std::sort(names.begin(), names.end());
  return names;
}

bool FileRecordStore::Remove(std::string_view name) {
  if (!IsPlainName(name)) return false;
  const std::filesystem::path path = PathOf(name);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  // Only what a record can be is removed (a link to a regular file loses the link, as Write
  // writes through it): a folder or a device in a record's place stays.
  if (status.type() != std::filesystem::file_type::regular) {
    log_.Error(kRecordsTag, "cannot remove '" + path.string() + "': it is not a regular file");
    return false;
  }
  // remove returns false with ec clear when the file vanished after the status call; that counts
  // as removed.
  if (!std::filesystem::remove(path, ec) && ec) {
    log_.Error(kRecordsTag, "cannot remove '" + path.string() + "': " + ec.message());
    return false;
  }
  return true;
}

// Uses the same filter as List, so set-aside files, foreign files and the folder itself stay.
void FileRecordStore::DeleteAll() {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (path.extension() == kRecordExtension && IsPlainName(path.stem().string()) && it->is_regular_file())
      std::filesystem::remove(path, ec);
  }
}

}  // namespace Engine

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Defined beside the stored settings' local storage (local_storage_settings.cpp).
extern "C" int engine_local_storage_size(const char* key);
// These signatures repeat the EM_JS definitions by hand, with no shared header to compare them, so
// a change there must be made here too.
extern "C" void engine_local_storage_copy(const char* key, char* out, int size);
extern "C" int engine_local_storage_set(const char* key, const char* value);
extern "C" int engine_local_storage_remove(const char* key);

// The JavaScript below is not C++: the formatter would split its "===".
// clang-format off
// Removes every key that starts with prefix.
EM_JS(void, engine_local_storage_remove_prefix, (const char* prefix), {
  try {
    var start = UTF8ToString(prefix);
    // Keys are gathered first and removed afterwards: a removal during the scan would shift the
    // indexes and make it skip keys.
    var doomed = [];
    for (var i = 0; i < window.localStorage.length; ++i) {
      var key = window.localStorage.key(i);
      if (key !== null && key.indexOf(start) === 0) doomed.push(key);
    }
    doomed.forEach(function(key) { window.localStorage.removeItem(key); });
  } catch (e) {
  }
});
// The keys that start with prefix, without it, one a line ("" when local storage cannot be
// used; record keys hold no line break, their names being plain words). Copies them into out
// when size (terminator included) holds them and returns their length in UTF-8 bytes, so a
// first call with size 0 asks how much room a second one needs, as for the stored settings.
EM_JS(int, engine_local_storage_names, (const char* prefix, char* out, int size), {
  var found = [];
  try {
    var start = UTF8ToString(prefix);
    for (var i = 0; i < window.localStorage.length; ++i) {
      var key = window.localStorage.key(i);
      if (key !== null && key.indexOf(start) === 0) found.push(key.substring(start.length));
    }
  } catch (e) {
  }
  var text = found.join("\n");
  var length = lengthBytesUTF8(text);
  if (size > length) stringToUTF8(text, out, size);
  return length;
});
// clang-format on

namespace Engine {

LocalStorageRecordStore::LocalStorageRecordStore(std::string prefix, Log& log)
    : prefix_(std::move(prefix)), log_(log) {}

std::optional<std::string> LocalStorageRecordStore::Read(std::string_view name) const {
  if (!IsPlainName(name)) return std::nullopt;
  const std::string key = prefix_ + std::string(name);
  const int size = engine_local_storage_size(key.c_str());
  // Absent (-1) and unusable storage (-2) both read as no record. An empty value has size 0 and
  // comes back as an empty text.
  if (size < 0) return std::nullopt;
  // The extra byte is for the terminator that stringToUTF8 writes within the size it is given.
  std::string buffer(static_cast<size_t>(size) + 1, '\0');
  engine_local_storage_copy(key.c_str(), buffer.data(), size + 1);
  return std::string(buffer.c_str());
}

bool LocalStorageRecordStore::Write(std::string_view name, std::string_view text) {
  if (!IsPlainName(name)) return false;
  const std::string key = prefix_ + std::string(name);
  if (engine_local_storage_set(key.c_str(), std::string(text).c_str()) == 1) return true;
  log_.Warning(kRecordsTag,
               "local storage refused the record '" + std::string(name) + "'; it is kept for this visit only");
  return false;
}

void LocalStorageRecordStore::SetAside(std::string_view name) {
  if (!IsPlainName(name)) return;
  const std::string key = prefix_ + std::string(name);
  if (auto text = Read(name)) engine_local_storage_set((key + std::string(kSetAsideSuffix)).c_str(), text->c_str());
  engine_local_storage_remove(key.c_str());
}

std::vector<std::string> LocalStorageRecordStore::List() const {
  // Size 0 is never greater than the length, so this first call copies nothing and the null
  // pointer is not touched.
  const int size = engine_local_storage_names(prefix_.c_str(), nullptr, 0);
  std::string buffer(static_cast<size_t>(size) + 1, '\0');
  engine_local_storage_names(prefix_.c_str(), buffer.data(), size + 1);
  const std::string text(buffer.c_str());
  std::vector<std::string> names;
  // For "a\nb" (length 3), the first pass takes "a" and moves start to 2; the second finds no line
  // break, min turns npos into 3, "b" is taken and start becomes 4, which ends the loop. An empty
  // text gives one empty name, which IsPlainName drops.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    // A set-aside copy's key ends in ".damaged", which no plain name holds.
    if (const std::string name = text.substr(start, end - start); IsPlainName(name)) names.push_back(name);
    start = end + 1;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Removing an absent key raises no error in local storage, so it counts as success here too.
bool LocalStorageRecordStore::Remove(std::string_view name) {
  if (!IsPlainName(name)) return false;
  if (engine_local_storage_remove((prefix_ + std::string(name)).c_str()) == 1) return true;
  log_.Warning(kRecordsTag, "local storage refused to remove the record '" + std::string(name) + "'");
  return false;
}

// Matches by prefix alone, so set-aside copies go as well, and so would any other key of the page
// that begins with the same text: the prefix must belong to this store only.
void LocalStorageRecordStore::DeleteAll() { engine_local_storage_remove_prefix(prefix_.c_str()); }

}  // namespace Engine
#endif
