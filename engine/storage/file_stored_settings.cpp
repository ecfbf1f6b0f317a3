#include "engine/storage/file_stored_settings.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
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

// "starting from defaults", or which values a salvage kept.
std::string DescribeKept(const StoredValues& values) {
  const std::size_t count = values.ints.size() + values.floats.size();
  if (count == 0) return "starting from defaults";
  std::string kept = "kept the " + std::to_string(count) + " value" + (count == 1 ? "" : "s") + " still whole (";
  const char* separator = "";
  for (const auto& [key, value] : values.ints) {
    kept += separator + ("'" + key + "' ") + std::to_string(value);
    separator = ", ";
  }
  for (const auto& [key, value] : values.floats) {
    kept += separator + ("'" + key + "' ") + nlohmann::json(static_cast<double>(value)).dump();
    separator = ", ";
  }
  return kept + ")";
}

// How long a reader waits for a file that does not parse to stop changing before it counts
// as damaged: a writer replacing it in place (another program, an editor) is done by then.
// A file that keeps changing for longer counts as damaged as it stands.
constexpr int kSettleReads = 3;
constexpr int kMaxSettleReads = 50;
constexpr auto kSettlePause = std::chrono::milliseconds(20);
// How many files one start judges when writers keep replacing the one being judged.
constexpr int kJudgements = 4;

}  // namespace

FileStoredSettings::FileStoredSettings(std::filesystem::path file, Log& log)
    : file_(std::move(file)), temp_(TemporaryFileFor(file_)), log_(log) {
  Load();
}

FileStoredSettings::Read FileStoredSettings::ReadFile(std::string& bytes) {
  std::error_code ec;
  const auto status = std::filesystem::status(file_, ec);
  if (status.type() == std::filesystem::file_type::not_found) return Read::Missing;
  std::string readError;
  if (ec) {
    readError = ec.message();
  } else if (status.type() != std::filesystem::file_type::regular) {
    readError = "it is not a regular file";
  } else if (const int error = ReadWholeFile(file_, bytes); error != 0) {
    readError = ErrnoText(error);
  }
  if (readError.empty()) return Read::Read;
  writesThrough_ = false;
  log_.Error(kTag, "cannot read stored settings " + Quoted(file_) + ": " + readError +
                       "; starting from defaults, and this run will not save settings so that the "
                       "file is left as it is (check its type and permissions)");
  return Read::Failed;
}

void FileStoredSettings::Load() {
  RemoveAbandonedTemporaryFiles(file_);
  for (int attempt = 1;; ++attempt) {
    std::string bytes;
    switch (ReadFile(bytes)) {
      case Read::Missing:
        log_.Debug(kTag, "no stored settings at " + Quoted(file_) + " yet; starting from defaults");
        return;
      case Read::Failed:
        return;
      case Read::Read:
        break;
    }
    std::string reason;
    if (Accept(bytes, reason) || !Settled(bytes, reason)) return;
    // A writer may put a whole file in place while this one is judged; that one is judged
    // then, a few times at most.
    if (SetAside(bytes, reason) != Aside::Replaced || attempt == kJudgements) return;
  }
}

bool FileStoredSettings::Settled(std::string& bytes, std::string& reason) {
  // A text that does not parse may be one being written in place by a program that does not
  // replace the file whole: only a text that stays the same for a while counts as damaged.
  for (int reads = 0, unchanged = 0; unchanged < kSettleReads && reads < kMaxSettleReads; ++reads) {
    std::this_thread::sleep_for(kSettlePause);
    std::string again;
    if (ReadFile(again) != Read::Read) return false;
    if (again == bytes) {
      ++unchanged;
      continue;
    }
    bytes = std::move(again);
    unchanged = 0;
    if (Accept(bytes, reason)) return false;
  }
  return true;
}

bool FileStoredSettings::Accept(const std::string& bytes, std::string& reason) {
  nlohmann::json document;
  try {
    // Every text is parsed as a string_view, so the page holds one JSON parser.
    document = nlohmann::json::parse(std::string_view(bytes));
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
    reason = std::string("not valid JSON: ") + e.what();
    return false;
  }
  StoredValues values;
  std::vector<std::string> notes;
  if (!StoredValuesFromJson(document, values, reason, &notes)) return false;
  // One damaged value must not cost the player the rest (the level reached above all).
  for (const std::string& what : notes) log_.Warning(kTag, "stored settings " + Quoted(file_) + ": " + what);
  values_ = std::move(values);
  return true;
}

FileStoredSettings::Aside FileStoredSettings::SetAside(const std::string& bytes, const std::string& reason) {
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
  if (!ec) {
    // Another writer may have renamed a whole file over the damaged one just before the move:
    // that file goes back (unless a newer one is there already) and is judged instead.
    std::string moved;
    if (ReadWholeFile(aside, moved) == 0 && moved != bytes) {
      if (::link(aside.c_str(), file_.c_str()) == 0 || errno == EEXIST) {
        ::unlink(aside.c_str());
        return Aside::Replaced;
      }
    }
  }
  // What is still whole in the damaged text is kept: a cut-off file or a NaN in one value
  // must not send the player back to the first level.
  std::vector<std::string> notes;
  values_ = SalvageStoredValues(bytes, &notes);
  const std::string kept = DescribeKept(values_);
  if (ec) {
    writesThrough_ = false;
    log_.Error(kTag, "stored settings " + Quoted(file_) + " are damaged (" + reason + ") and could not be moved to " +
                         Quoted(aside) + ": " + ec.message() + "; " + kept +
                         ", and this run will not save settings so that the damaged file is kept");
  } else {
    log_.Warning(kTag, "stored settings " + Quoted(file_) + " are damaged (" + reason + "); moved them to " +
                           Quoted(aside) + " and " + kept);
  }
  for (const std::string& what : notes) log_.Warning(kTag, "damaged stored settings " + Quoted(file_) + ": " + what);
  if (ec) return Aside::Failed;
  // The values kept reach the file at once, so that the next start finds them too.
  if (!values_.ints.empty() || !values_.floats.empty()) writePending_ = !Save();
  return Aside::Done;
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
  // The integers (the level reached above all) come first, so that a file cut short by a
  // failing disk still holds them whole for the salvage.
  const nlohmann::json document = StoredValuesToJson(values_);
  const auto dump = [](const nlohmann::json& part) {
    return part.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  const std::string data = "{\"ints\":" + dump(document["ints"]) + ",\"floats\":" + dump(document["floats"]) + "}\n";
  if (const auto failure = ReplaceFileDurably(file_, data, temp_)) {
    log_.Error(kTag, "cannot save stored settings " + Quoted(file_) + ": " + *failure +
                         "; the values are kept in memory and the next change tries again");
    return false;
  }
  return true;
}

}  // namespace Engine
