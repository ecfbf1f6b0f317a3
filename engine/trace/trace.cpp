/*
 * Turns JSON records into text lines and sends them to a file, stdout or an in-memory list. A
 * record passes the open check and the category filter first, then has its non-finite numbers
 * replaced and is dumped compactly; the in-memory path parses that same text back. A failed open
 * or write leaves the sink closed, and later writes are dropped silently.
 */
#include "engine/trace/trace.h"

#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

namespace Engine {

namespace {

// Looks through nested arrays and objects, stopping at the first NaN or infinity; integers,
// strings and empty containers give false.
bool HasNonFinite(const nlohmann::json& value) {
  if (value.is_number_float()) {
    return !std::isfinite(value.get<double>());
  }
  if (value.is_structured()) {
    for (const auto& child : value) {
      if (HasNonFinite(child)) {
        return true;
      }
    }
  }
  return false;
}

// Edits in place, so it is given a copy: {"v":[1.5,NaN]} becomes {"v":[1.5,null]}.
void ReplaceNonFinite(nlohmann::json& value) {
  if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    value = nullptr;
  } else if (value.is_structured()) {
    for (auto& child : value) {
      ReplaceNonFinite(child);
    }
  }
}

// The record as a reader of the line will see it: non-finite numbers become null.
nlohmann::json Sanitised(const nlohmann::json& record) {
  if (!HasNonFinite(record)) {
    return record;
  }
  nlohmann::json copy = record;
  ReplaceNonFinite(copy);
  return copy;
}

// Indent -1 keeps the output on one line, since JSON escapes newlines inside strings.
std::string Dump(const nlohmann::json& record) {
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

TraceSink::TraceSink() : inMemory_(true), open_(true) {}

TraceSink::TraceSink(const std::filesystem::path& path) {
  if (path == "-") {
    // ownsFile_ stays false here, so the destructor leaves stdout open.
    file_ = stdout;
    open_ = true;
    return;
  }
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    error_ =
        "cannot open trace file '" + path.string() + "': " + std::error_code(errno, std::generic_category()).message();
    return;
  }
  ownsFile_ = true;
  open_ = true;
}

TraceSink::~TraceSink() {
  if (ownsFile_ && file_ != nullptr) {
    std::fclose(file_);
  }
}

std::string TraceSink::Line(const nlohmann::json& record) { return Dump(Sanitised(record)); }

const std::vector<std::string_view>& TraceSink::Categories() {
  static const std::vector<std::string_view> kCategories = {"signal", "sound",   "haptics", "scene",
                                                            "sdk",    "console", "page",    "music"};
  return kCategories;
}

std::string_view TraceSink::CategoryOf(const nlohmann::json& record) {
  if (record.is_object()) {
    for (std::string_view category : Categories()) {
      // List order decides when several keys are present: {"scene":1,"sound":2} is "sound".
      if (record.contains(category)) {
        return category;
      }
    }
  }
  return "other";
}

void TraceSink::Write(const nlohmann::json& record) {
  if (!open_) {
    return;
  }
  if (!keepOnly_.empty() && !keepOnly_.contains(CategoryOf(record))) {
    return;
  }
  if (inMemory_) {
    // Through text and back, so tests see exactly what a file reader would (e.g. -0.0, int kinds).
    // Every text is parsed as a string_view, so the page holds one JSON parser.
    records_.push_back(nlohmann::json::parse(std::string_view(Line(record))));
    return;
  }
  std::string line = Line(record);
  line += '\n';
  // The flush is part of the test because buffered data may fail only when flushed.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    error_ = "writing the trace failed: " + std::error_code(errno, std::generic_category()).message();
    open_ = false;
  }
}

}  // namespace Engine
