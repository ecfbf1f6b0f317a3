#pragma once
// FileStoredSettings: stored settings in a JSON file, written through safely on every change.

#include <filesystem>

#include "engine/storage/memory_stored_settings.h"

namespace Engine {

class Log;

// Stored settings kept in a JSON file ({"ints":{...},"floats":{...}}), read once at construction
// and written through on every change.
//
// A write goes to "<file>.tmp" in the same folder, is flushed to disk, then renamed over the file,
// so a process killed at any instant leaves either the old or the new complete file. The folder is
// created at the first write. A file that is not a JSON object is renamed aside to
// "<file>.damaged-<n>" (the first n not taken) with a warning, and the run starts from defaults;
// in a file that is, a wrongly typed or out-of-range value is dropped with a warning naming its
// key and every other value is kept. Failures to write are
// logged as errors and never thrown; the values in memory stay correct and the next write retries.
// An existing file that cannot be read (or set aside) is never replaced: this run keeps its values
// in memory only. One process per file; the log must outlive this object.
class FileStoredSettings : public MemoryStoredSettings {
 public:
  // Loads file (if it exists); problems are reported to log with the tag "Storage".
  FileStoredSettings(std::filesystem::path file, Log& log);

  FileStoredSettings(const FileStoredSettings&) = delete;
  FileStoredSettings& operator=(const FileStoredSettings&) = delete;

  // The settings file.
  const std::filesystem::path& File() const { return file_; }
  // False when this run keeps its changes in memory only (the existing file could not be read).
  bool WritesThrough() const { return writesThrough_; }
  // True when a change has not reached the file because its write failed.
  bool WritePending() const { return writePending_; }

 protected:
  void AfterWrite(bool changed) override;
  void FloatRefused(std::string_view key, float value) override;

 private:
  void Load();
  void SetAside(const std::string& reason);
  bool Save();

  std::filesystem::path file_;
  std::filesystem::path temp_;
  Log& log_;
  bool writesThrough_ = true;
  bool writePending_ = false;
};

}  // namespace Engine
