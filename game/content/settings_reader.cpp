#include "game/content/settings_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace TessarinFramework::Game::Settings {

namespace Detail {

std::string_view KindName(nlohmann::json::value_t type) {
  using value_t = nlohmann::json::value_t;
  switch (type) {
    case value_t::null:
      return "null";
    case value_t::boolean:
      return "bool";
    case value_t::number_integer:
    case value_t::number_unsigned:
      return "int";
    case value_t::number_float:
      return "number";
    case value_t::string:
      return "string";
    case value_t::array:
      return "list";
    case value_t::object:
      return "object";
    case value_t::binary:
      return "binary";
    case value_t::discarded:
      break;
  }
  return "nothing";
}

std::string JoinKey(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  std::string joined = path;
  joined += '.';
  joined += key;
  return joined;
}

std::string JoinIndex(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string JoinNames(std::span<const std::string_view> names) {
  std::string joined;
  for (const std::string_view name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

void Fail(std::string_view file, const std::string& path, const std::string& what) {
  std::string message(file);
  message += ": ";
  if (!path.empty()) message += path + ": ";
  message += what;
  throw ContentError(message);
}

std::string ExpectedGot(std::string_view expected, nlohmann::json::value_t got) {
  std::string text = "expected ";
  text += expected;
  text += ", got ";
  text += KindName(got);
  return text;
}

double ShortestDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  // The fewest significant digits that read back as the same float (printf, not to_chars:
  // the web build's standard library has no floating-point to_chars).
  char buffer[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return std::strtod(buffer, nullptr);
}

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  char buffer[64];
  // Whole numbers as they are written ("60", not "6e+01"), up to where doubles stay exact.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

void CheckInRange(double value, Range range, std::string_view file, const std::string& path) {
  // Written so that a value that is not a number fails too.
  if (value >= range.lo && value <= range.hi) return;
  Fail(file, path,
       FormatNumber(value) + " is out of range [" + FormatNumber(range.lo) + ", " + FormatNumber(range.hi) + "]");
}

}  // namespace Detail

namespace {

// The whole of a content file. Only a regular file is read: opening a FIFO or a device would
// wait for ever (or read without end), so the file is opened without waiting and judged by
// what it is before a byte is read.
std::string ReadContentBytes(const std::filesystem::path& file) {
  const std::string name = file.string();
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ContentError(name + ": cannot open the file (does it exist?)");
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw ContentError(name + ": is not a regular file (a folder, a FIFO or a device); content files must be files");
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw ContentError(name + ": cannot read the file");
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Notes the first key given twice in one object, with the place of that object. (A later
// value would otherwise silently replace the first.) Read as a second, event-only pass over
// text that parsed: it builds nothing, so its time grows with the text alone.
class DuplicateKeys : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Element(); }
  bool boolean(bool) override { return Element(); }
  bool number_integer(number_integer_t) override { return Element(); }
  bool number_unsigned(number_unsigned_t) override { return Element(); }
  bool number_float(number_float_t, const string_t&) override { return Element(); }
  bool string(string_t&) override { return Element(); }
  bool binary(binary_t&) override { return Element(); }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& key) override {
    Frame& frame = frames_.back();
    frame.key = key;
    if (!frame.keys.insert(key).second) {
      found_ = Place();
      return false;  // the first is enough
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  // The key given twice, as a path ("genericSettings.startRaceDelai"), if any.
  const std::optional<std::string>& Found() const { return found_; }

 private:
  struct Frame {
    bool isObject;
    std::set<std::string> keys;
    std::string key;  // object: the key being read
    size_t elements;  // array: the elements begun so far
  };

  bool Element() {
    if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().elements;
    return true;
  }
  bool Open(bool isObject) {
    Element();
    frames_.push_back({isObject, {}, {}, 0});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  std::string Place() const {
    std::string path;
    for (const Frame& frame : frames_)
      path = frame.isObject ? Detail::JoinKey(path, frame.key) : Detail::JoinIndex(path, frame.elements - 1);
    return path;
  }

  std::vector<Frame> frames_;
  std::optional<std::string> found_;
};

}  // namespace

bool JsonFileReader::Step() {
  const std::string name = file_.string();
  switch (stepsDone_++) {
    case 0:
      text_ = ReadContentBytes(file_);
      try {
        // Every text is parsed as a string_view, so the page holds one JSON parser.
        json_ = nlohmann::json::parse(std::string_view(text_));
      } catch (const nlohmann::json::exception& error) {  // a syntax error, or a number too large for a double
        // The library's text starts with its own exception id; keep only the part that
        // says where and what, on one line.
        std::string what = error.what();
        if (const auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
          what.erase(0, end + 2);
        }
        std::replace(what.begin(), what.end(), '\n', ' ');
        throw ContentError(name + ": invalid JSON: " + what);
      }
      return true;
    case 1: {
      DuplicateKeys duplicates;
      nlohmann::json::sax_parse(text_, &duplicates);
      std::string().swap(text_);
      if (duplicates.Found())
        Detail::Fail(name, *duplicates.Found(),
                     "the key is given twice in one object; a later value would silently replace the first");
      return false;
    }
    default:
      return false;
  }
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
  JsonFileReader reader(file);
  while (reader.Step()) {
  }
  return reader.TakeJson();
}

}  // namespace TessarinFramework::Game::Settings
