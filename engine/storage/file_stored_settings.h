#pragma once
// FileStoredSettings: stored settings in a JSON file, written through safely on every change.

#include <filesystem>

#include "engine/storage/memory_stored_settings.h"

namespace Engine {

class Log;

// Stored settings kept in a JSON file ({"ints":{...},"floats":{...}}), read once at construction
// and written through on every change.
//
// A write goes to a temporary file of this store's own in the same folder
// ("<file>.tmp-<pid>-<n>"), is flushed to disk, then renamed over the file, so a process killed
// at any instant leaves either the old or the new complete file, and writers in several
// processes never tear each other's files: the last rename wins whole. The folder is created at
// the first write; temporary files of writers no longer running are removed at the start.
// A file that does not parse is read again until it stops changing (a text being rewritten in
// place is not damage); one that stays damaged is renamed aside to "<file>.damaged-<n>" (the
// first n not taken) with a warning, every key/value pair still whole in it is kept (see
// SalvageStoredValues) and written back at once. In a file that parses, a wrongly typed or
// out-of-range value is dropped with a warning naming its key and every other value is kept.
// Failures to write are logged as errors and never thrown; the values in memory stay correct
// and the next write retries. An existing file that cannot be read (or set aside) is never
// replaced: this run keeps its values in memory only. The log must outlive this object.
class FileStoredSettings : public MemoryStoredSettings {
 public:
  // Loads file (if it exists); problems are reported to log with the tag "Storage".
  FileStoredSettings(std::filesystem::path file, Log& log);

  FileStoredSettings(const FileStoredSettings&) = delete;
  FileStoredSettings& operator=(const FileStoredSettings&) = delete;

  // The settings file.
  const std::filesystem::path& File() const { return file_; }
  // This store's own temporary file, which exists only during a write.
  const std::filesystem::path& TempFile() const { return temp_; }
  // False when this run keeps its changes in memory only (the existing file could not be read).
  bool WritesThrough() const { return writesThrough_; }
  // True when a change has not reached the file because its write failed.
  bool WritePending() const { return writePending_; }

 protected:
  void AfterWrite(bool changed) override;
  void FloatRefused(std::string_view key, float value) override;

 private:
  enum class Read { Missing, Read, Failed };
  enum class Aside { Done, Replaced, Failed };
  void Load();
  // Reads the file into bytes; a failure (logged) makes this run keep its values in memory.
  Read ReadFile(std::string& bytes);
  // Takes the values of bytes when they parse as a settings file; otherwise gives the reason.
  bool Accept(const std::string& bytes, std::string& reason);
  // Rereads a file that did not parse until it stops changing. False when it was read
  // whole meanwhile (or could no longer be read); true, with the last bytes, when it stayed
  // damaged.
  bool Settled(std::string& bytes, std::string& reason);
  // Moves the damaged file aside and keeps what is still whole in bytes.
  Aside SetAside(const std::string& bytes, const std::string& reason);
  bool Save();

  std::filesystem::path file_;
  std::filesystem::path temp_;
  Log& log_;
  bool writesThrough_ = true;
  bool writePending_ = false;
};

}  // namespace Engine
