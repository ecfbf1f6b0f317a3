/*
 * Filters messages by level, then keeps them in memory while capture is on or hands them to the
 * sink. The sink starts as stderr and falls back to it when an empty one is set, so Write has
 * something to call.
 */
#include "engine/log/log.h"

#include <cstdio>

namespace Engine {

namespace {

void WriteToStderr(LogLevel level, std::string_view tag, std::string_view message) {
  const std::string line = Log::Format(level, tag, message) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "DEBUG";
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Warning:
      return "WARN";
    case LogLevel::Error:
      return "ERROR";
  }
  return "?";
}

Log::Log() : sink_(WriteToStderr) {}

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
  if (level < minLevel_) {
    return;
  }
  if (capture_) {
    lines_.push_back(Format(level, tag, message));
    return;
  }
  sink_(level, tag, message);
}

void Log::SetSink(Sink sink) { sink_ = sink ? std::move(sink) : Sink(WriteToStderr); }

std::string Log::Format(LogLevel level, std::string_view tag, std::string_view message) {
  std::string line;
  // Ten covers the rest at its longest: "[", a five-letter level name, "] " and ": ".
  line.reserve(message.size() + tag.size() + 10);
  line += '[';
  line += LogLevelName(level);
  line += "] ";
  line += tag;
  line += ": ";
  line += message;
  return line;
}

}  // namespace Engine
