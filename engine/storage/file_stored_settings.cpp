#include "engine/storage/file_stored_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/durable_file.h"

namespace Engine {

namespace {

constexpr std::string_view kTag = "Storage";

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const auto parent = file.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace

FileStoredSettings::FileStoredSettings(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
  temp_ = file_;
  temp_ += ".tmp";
  Load();
}

void FileStoredSettings::Load() {
  std::error_code ec;
  // A temp file is only ever a write that did not finish; the real file is still whole.
  std::filesystem::remove(temp_, ec);

  const auto status = std::filesystem::status(file_, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    log_.Debug(kTag, "no stored settings at " + Quoted(file_) + " yet; starting from defaults");
    return;
  }
  std::string bytes;
  std::string readError;
  if (ec) {
    readError = ec.message();
  } else if (status.type() != std::filesystem::file_type::regular) {
    readError = "it is not a regular file";
  } else if (const int error = ReadWholeFile(file_, bytes); error != 0) {
    readError = ErrnoText(error);
  }
  if (!readError.empty()) {
    writesThrough_ = false;
    log_.Error(kTag, "cannot read stored settings " + Quoted(file_) + ": " + readError +
                         "; starting from defaults, and this run will not save settings so that the "
                         "file is left as it is (check its type and permissions)");
    return;
  }

  nlohmann::json document;
  try {
    document = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
    SetAside(std::string("not valid JSON: ") + e.what());
    return;
  }
  StoredValues values;
  std::string error;
  std::vector<std::string> dropped;
  if (!StoredValuesFromJson(document, values, error, &dropped)) {
    SetAside(error);
    return;
  }
  // One damaged value must not cost the player the rest (the level reached above all).
  for (const std::string& what : dropped)
    log_.Warning(kTag, "stored settings " + Quoted(file_) + ": dropped " + what + "; every other value is kept");
  values_ = std::move(values);
}

void FileStoredSettings::SetAside(const std::string& reason) {
  std::filesystem::path aside;
  std::error_code ec;
  for (int n = 1;; ++n) {
    aside = file_;
    aside += ".damaged-" + std::to_string(n);
    // symlink_status, so that even a dangling link counts as taken.
    if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
      break;
    }
  }
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    writesThrough_ = false;
    log_.Error(kTag, "stored settings " + Quoted(file_) + " are damaged (" + reason + ") and could not be moved to " +
                         Quoted(aside) + ": " + ec.message() +
                         "; starting from defaults, and this run will not save settings so that the damaged "
                         "file is kept");
    return;
  }
  log_.Warning(kTag, "stored settings " + Quoted(file_) + " are damaged (" + reason + "); moved them to " +
                         Quoted(aside) + " and starting from defaults");
}

void FileStoredSettings::AfterWrite(bool changed) {
  if (!writesThrough_ || !(changed || writePending_)) {
    return;
  }
  writePending_ = !Save();
}

void FileStoredSettings::FloatRefused(std::string_view key, float value) {
  log_.Warning(kTag, "refused to store " + std::to_string(value) + " under '" + std::string(key) +
                         "': only finite floats can be stored; the previous value is kept");
}

bool FileStoredSettings::Save() {
  const auto folder = FolderOf(file_);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    log_.Error(kTag, "cannot save stored settings: creating the folder " + Quoted(folder) + " failed: " + ec.message() +
                         "; the values are kept in memory and the next change tries again");
    return false;
  }
  // Invalid UTF-8 in a key is replaced rather than thrown on: a save must never bring the run down.
  const std::string data =
      StoredValuesToJson(values_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (const int error = WriteFileDurably(temp_, data); error != 0) {
    ::unlink(temp_.c_str());
    log_.Error(kTag, "cannot save stored settings: writing " + Quoted(temp_) + " failed: " + ErrnoText(error) +
                         "; the values are kept in memory and the next change tries again");
    return false;
  }
  if (::rename(temp_.c_str(), file_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp_.c_str());
    log_.Error(kTag, "cannot save stored settings: renaming " + Quoted(temp_) + " to " + Quoted(file_) + " failed: " +
                         ErrnoText(error) + "; the values are kept in memory and the next change tries again");
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace Engine
