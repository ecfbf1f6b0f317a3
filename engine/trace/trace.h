#pragma once
// TraceSink: the run's trace, one JSON object a line, to a file, stdout or memory.

#include <cstdio>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Writes trace records as JSON lines: one compact object per line, flushed line by line so that a
// killed process leaves only complete lines. Either to a file ("-" is stdout) or, for tests, into
// memory. Non-finite numbers are written as null, and invalid UTF-8 in strings as U+FFFD, so every
// line is valid JSON. Nothing here throws; failures are reported by IsOpen and Error.
class TraceSink {
 public:
  // A sink that keeps records in memory (see Records).
  TraceSink();
  // A sink that writes to path, truncating it; "-" writes to stdout. Check IsOpen afterwards.
  explicit TraceSink(const std::filesystem::path& path);
  ~TraceSink();

  TraceSink(const TraceSink&) = delete;
  TraceSink& operator=(const TraceSink&) = delete;

  // Writes one record. Does nothing once the sink is closed, or when the record's category is
  // not among those set by KeepOnly.
  void Write(const nlohmann::json& record);

  // The kinds of row a reader can ask for, each named after the key that marks its rows:
  // "signal", "sound", "haptics", "scene", "sdk", "console", "page" and "music"; a row
  // with none of these keys is "other".
  static const std::vector<std::string_view>& Categories();
  // The category of a record: the first of Categories() it has as a key, else "other".
  static std::string_view CategoryOf(const nlohmann::json& record);
  // From now on only records of these categories are written (an empty set writes all).
  void KeepOnly(std::set<std::string, std::less<>> categories) { keepOnly_ = std::move(categories); }

  // False when the file could not be opened or a write failed; Error says why.
  bool IsOpen() const { return open_; }
  // Why the sink is not open; empty while it is.
  const std::string& Error() const { return error_; }
  // The records written to an in-memory sink, as they would be read back from a file.
  const std::vector<nlohmann::json>& Records() const { return records_; }

  // The line Write puts out for record, without the newline.
  static std::string Line(const nlohmann::json& record);

 private:
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  bool inMemory_ = false;
  bool open_ = false;
  std::string error_;
  std::vector<nlohmann::json> records_;
  std::set<std::string, std::less<>> keepOnly_;
};

}  // namespace Engine
