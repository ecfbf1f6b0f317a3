#pragma once
// Log: the run's plain-text log, one module-tagged line per message, with levels and a capture for tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Severity of a log line, lowest first.
enum class LogLevel { Debug, Info, Warning, Error };

// Short upper-case name of a level as it appears in a line ("DEBUG", "INFO", "WARN", "ERROR").
std::string_view LogLevelName(LogLevel level);

// Plain-text log owned by one run. Every line carries a module tag; there is no global log.
// Not thread-safe: the whole run lives on the main thread.
class Log {
 public:
  // Receives every line that passes the level filter.
  using Sink = std::function<void(LogLevel level, std::string_view tag, std::string_view message)>;

  // A log that writes to stderr and lets through Info and above.
  Log();

  // Sends one line to the sink (or the capture) if its level is at least the minimum.
  void Write(LogLevel level, std::string_view tag, std::string_view message);
  // Shorthands for Write at each level.
  void Debug(std::string_view tag, std::string_view message) { Write(LogLevel::Debug, tag, message); }
  void Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, tag, message); }
  void Warning(std::string_view tag, std::string_view message) { Write(LogLevel::Warning, tag, message); }
  void Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, tag, message); }

  // Lines below this level are dropped. = LogLevel::Info
  void SetMinLevel(LogLevel level) { minLevel_ = level; }
  // The current minimum level.
  LogLevel MinLevel() const { return minLevel_; }

  // Replaces the sink; an empty function restores the stderr sink.
  void SetSink(Sink sink);

  // While capture is on, lines are kept in memory (formatted) instead of going to the sink.
  void SetCapture(bool on) { capture_ = on; }
  // The captured lines, oldest first.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Forgets the captured lines.
  void ClearLines() { lines_.clear(); }

  // One line as the stderr sink writes it, e.g. "[WARN] Storage: message".
  static std::string Format(LogLevel level, std::string_view tag, std::string_view message);

 private:
  LogLevel minLevel_ = LogLevel::Info;
  Sink sink_;
  bool capture_ = false;
  std::vector<std::string> lines_;
};

}  // namespace Engine
