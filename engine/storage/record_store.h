#pragma once
// RecordStore: small named text records the game keeps beside its stored settings (a ghost
// run for each track), where the stored settings' integers and floats do not fit.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Log;

// Named text records. A name is a plain word: 1 to 64 letters, digits, '-' or '_', so that no
// name can lead out of the store or clash with what the store writes beside a record. Bad
// names are refused (Read finds nothing, Write fails) rather than cleaned up.
class RecordStore {
 public:
  virtual ~RecordStore() = default;

  // The record's text, or nothing when there is none (or the name is not a plain word).
  virtual std::optional<std::string> Read(std::string_view name) const = 0;
  // Stores text under name, replacing what was there. False when it could not be stored.
  virtual bool Write(std::string_view name, std::string_view text) = 0;
  // Moves a record its reader found damaged out of the way, keeping a copy for a bug report.
  virtual void SetAside(std::string_view name) = 0;
  // The names of the records there are, in name order (what was set aside is no record).
  virtual std::vector<std::string> List() const = 0;
  // Removes one record. False when it is there still (it could not be removed, or the name is
  // not a plain word); a record that was never there is removed already.
  virtual bool Remove(std::string_view name) = 0;
  // Removes every record (the player reset all progress).
  virtual void DeleteAll() = 0;

  static bool IsPlainName(std::string_view name);
};

// Records in memory only: tests, the simulator and replays.
class MemoryRecordStore : public RecordStore {
 public:
  std::optional<std::string> Read(std::string_view name) const override;
  bool Write(std::string_view name, std::string_view text) override;
  void SetAside(std::string_view name) override;
  std::vector<std::string> List() const override;
  bool Remove(std::string_view name) override;
  void DeleteAll() override { records_.clear(); }

  // What was set aside, by name.
  const std::map<std::string, std::string, std::less<>>& SetAsideRecords() const { return setAside_; }

 private:
  std::map<std::string, std::string, std::less<>> records_;
  std::map<std::string, std::string, std::less<>> setAside_;
};

// One file "<folder>/<name>.json" a record. A write goes to a temporary file of this process
// in the same folder, is flushed, then renamed over the record, so a reader sees the old or the
// new text whole. The folder is made at the first write. Failures are logged, never thrown.
class FileRecordStore : public RecordStore {
 public:
  FileRecordStore(std::filesystem::path folder, Log& log);

  std::optional<std::string> Read(std::string_view name) const override;
  bool Write(std::string_view name, std::string_view text) override;
  // Renames the record to "<name>.json.damaged" (an older one there is replaced).
  void SetAside(std::string_view name) override;
  // The regular files "<name>.json" of the folder with a plain name (none when it is missing).
  std::vector<std::string> List() const override;
  // Removes "<name>.json" (a link to a record: the link), never a folder or a device there; a
  // failure is logged.
  bool Remove(std::string_view name) override;
  void DeleteAll() override;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path PathOf(std::string_view name) const;

  std::filesystem::path folder_;
  Log& log_;
};

#ifdef __EMSCRIPTEN__
// Records in the page's local storage, one key "<prefix><name>" each.
class LocalStorageRecordStore : public RecordStore {
 public:
  LocalStorageRecordStore(std::string prefix, Log& log);

  std::optional<std::string> Read(std::string_view name) const override;
  bool Write(std::string_view name, std::string_view text) override;
  void SetAside(std::string_view name) override;
  std::vector<std::string> List() const override;
  bool Remove(std::string_view name) override;
  void DeleteAll() override;

 private:
  std::string prefix_;
  Log& log_;
};
#endif

}  // namespace Engine
