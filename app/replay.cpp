/*
 * Turns a recorded run into checksummed JSON text and back, and plays its input into a world
 * again. ReplayRecorder gathers a Replay one stepped frame at a time, and EncodeReplay packs it
 * for SaveReplay to write. DecodeReplay checks format, version and checksum in that order, then
 * passes each section to helpers that throw Damaged, which it turns into a one-line message. Frame
 * times must be decoded before the input lists, because their count bounds the frame numbers
 * there. MakeReplayFeed walks those lists with cursors that only move forward, which is why their
 * frames must rise.
 */
#include "app/replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/output_file.h"
#include "app/plain_text.h"
#include "engine/console/debug_console.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/storage/base64.h"

namespace Racer {

namespace {

using Engine::FromBase64;
using Engine::ToBase64;

constexpr std::string_view kFormatName = "tessarin-racer-replay";
constexpr const char* kChecksumKey = "checksum";

// FNV-1a, 64 bits: each step is a bijection of the state, so one changed byte always changes
// the result. A guard against damage, not against tampering.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = kFnvOffset) {
  // The bytes are read as unsigned char so that values above 127 do not sign-extend into the upper
  // bits of the state. The product wraps modulo 2^64, and the odd multiplier keeps that step
  // reversible.
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string Hex64(uint64_t value) {
  // Sixteen digits and the terminating zero. Leading zeros are kept, so the text has one width for
  // every value.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// One line of text, used both for the file and for the checksum. The json type keeps object
// members sorted by key, so the same document gives the same text whatever order its members were
// added or read in.
std::string CompactText(const nlohmann::json& doc) {
  // Invalid UTF-8 in a label or a remote value must not make the file unwritable.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A float's bit pattern (the web build's standard library has no std::bit_cast).
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// ---- Compact frame times ---------------------------------------------------------------

void PutVarint(std::vector<uint8_t>& out, uint64_t value) {
  // Seven bits a byte, lowest first, with the top bit set on every byte but the last. 300 becomes
  // 0xAC 0x02: its low seven bits are 0x2C, marked with 0x80, and 300 >> 7 leaves 2. Zero still
  // takes one byte.
  while (value >= 0x80) {
    out.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

// Reads one varint at `at` into value; false when the bytes end first.
bool GetVarint(const std::vector<uint8_t>& in, size_t& at, uint64_t& value) {
  value = 0;
  // Stops after ten bytes (shifts 0 to 63), so the shift never reaches the width of the value,
  // which would be undefined. On success `at` is left just past the varint, ready for the next
  // one.
  for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
    const uint8_t byte = in[at++];
    value |= static_cast<uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  // Also reached when a tenth byte still says that more follow.
  return false;
}

// Frame times as {"count":N,"times":[distinct values],"runs":"base64 of (index, length) varints"}.
nlohmann::json EncodeFrameTimes(const std::vector<float>& frameTimes) {
  // Distinct values go into the table in order of first appearance, and runs refer to them by
  // index. The times a, a, b, a give the table [a, b] and the pairs (0, 2), (1, 1), (0, 1).
  std::vector<float> table;
  std::map<uint32_t, uint64_t> indexOfBits;  // by bit pattern: -0 and 0 stay apart
  std::vector<uint8_t> runs;
  for (size_t i = 0; i < frameTimes.size();) {
    // Comparing bits rather than floats means that an element always matches itself, even a NaN,
    // so end moves past i and the outer loop makes progress.
    size_t end = i;
    while (end < frameTimes.size() && FloatBits(frameTimes[end]) == FloatBits(frameTimes[i])) ++end;
    const uint32_t bits = FloatBits(frameTimes[i]);
    // For a new value, the table's size before the push is the index it is about to get. For a
    // known one, emplace changes nothing and returns the entry with its earlier index.
    auto [it, added] = indexOfBits.emplace(bits, table.size());
    if (added) table.push_back(frameTimes[i]);
    PutVarint(runs, it->second);
    PutVarint(runs, end - i);
    i = end;
  }
  nlohmann::json times = nlohmann::json::array();
  for (float t : table) times.push_back(static_cast<double>(t));  // a float is exact as a double
  return {{"count", frameTimes.size()}, {"times", times}, {"runs", ToBase64(runs)}};
}

// ---- Reading ----------------------------------------------------------------------------

// A reading error: the message names the place ("frames.runs") and what was expected.
struct Damaged {
  // Holds no source name; DecodeReplay puts that in front when it catches this.
  std::string what;
};

// Returns a reference into the document, so it is valid only as long as the document is. `where`
// is the path of the enclosing object with its trailing dot, or empty at the top level.
const nlohmann::json& Member(const nlohmann::json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key)) throw Damaged{where + key + ": missing"};
  return object.at(key);
}

// isType is a pointer to one of json's own is_... tests, called on the member found. The parser
// stores non-negative integers as unsigned, so asking for is_number_unsigned refuses negative
// numbers and fractions alike.
template <class Check>
const nlohmann::json& Typed(const nlohmann::json& object, const char* key, const std::string& where, Check isType,
                            const char* expected) {
  const nlohmann::json& value = Member(object, key, where);
  if (!(value.*isType)()) throw Damaged{where + key + ": expected " + expected};
  return value;
}

float FiniteFloat(const nlohmann::json& value, const std::string& where) {
  if (!value.is_number()) throw Damaged{where + ": expected a number"};
  const double d = value.get<double>();
  // The limit lies below the largest float, about 3.4e38, so the cast that follows cannot
  // overflow.
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) throw Damaged{where + ": expected a finite number"};
  return static_cast<float>(d);
}

// A frame time as --dt would accept it, exactly as the world steps it.
float FrameTime(const nlohmann::json& value, const std::string& where) {
  const float t = FiniteFloat(value, where);
  if (!IsAcceptedFrameTime(t)) throw Damaged{where + ": expected a frame time from 0.0001 to 1 s, as --dt takes"};
  return t;
}

int64_t FrameNumber(const nlohmann::json& value, const std::string& where, int64_t frameCount) {
  if (!value.is_number_integer()) throw Damaged{where + ": expected a frame number"};
  // An unsigned number too large for int64_t turns negative here and is refused by the lower
  // bound.
  const int64_t frame = value.get<int64_t>();
  // Frames count from 1, so a run with no frames accepts no frame number at all.
  if (frame < 1 || frame > frameCount)
    throw Damaged{where + ": frame " + std::to_string(frame) + " is outside the run"};
  return frame;
}

std::vector<float> DecodeFrameTimes(const nlohmann::json& frames) {
  const uint64_t count =
      Typed(frames, "count", "frames.", &nlohmann::json::is_number_unsigned, "a frame count").get<uint64_t>();
  // Checked before any run is expanded, because a few bytes of runs can stand for millions of
  // frames. With this limit, the output cannot grow past kMaxReplayFrames.
  if (count > kMaxReplayFrames)
    throw Damaged{"frames.count: " + std::to_string(count) + " frames, more than a replay holds (" +
                  std::to_string(kMaxReplayFrames) + ")"};
  const nlohmann::json& times = Typed(frames, "times", "frames.", &nlohmann::json::is_array, "a list of frame times");
  std::vector<float> table;
  for (size_t i = 0; i < times.size(); ++i)
    table.push_back(FrameTime(times[i], "frames.times[" + std::to_string(i) + "]"));
  const std::string runsText =
      Typed(frames, "runs", "frames.", &nlohmann::json::is_string, "base64 text").get<std::string>();
  const std::optional<std::vector<uint8_t>> runs = FromBase64(runsText);
  if (!runs) throw Damaged{"frames.runs: not base64 text"};
  std::vector<float> out;
  size_t at = 0;
  while (at < runs->size()) {
    uint64_t index = 0, length = 0;
    if (!GetVarint(*runs, at, index) || !GetVarint(*runs, at, length)) throw Damaged{"frames.runs: cut short"};
    // Must come before table[index] is read; an empty table refuses every run.
    if (index >= table.size())
      throw Damaged{"frames.runs: names frame time " + std::to_string(index) + " of " + std::to_string(table.size())};
    // out.size() never exceeds count, so the subtraction cannot wrap, whereas adding a huge length
    // to out.size() could. With count 5 and 3 frames already out, a length of 2 fits and 3 is
    // refused. A zero length is refused too, as the encoder never writes one.
    if (length == 0 || length > count - out.size())
      throw Damaged{"frames.runs: covers more frames than frames.count (" + std::to_string(count) + ")"};
    out.insert(out.end(), length, table[index]);
  }
  // Longer runs were refused in the loop, so only a total that falls short gets here.
  if (out.size() != count)
    throw Damaged{"frames.runs: covers " + std::to_string(out.size()) + " frames, frames.count says " +
                  std::to_string(count)};
  return out;
}

// Pointer changes as {"positions":[[x,y]...],"changes":"base64 of (frames since the last
// change, kind + 3 x position index) varints"}: a race's hundreds of presses in a few KB.
nlohmann::json EncodePointerChanges(const std::vector<ReplayPointerChange>& changes) {
  nlohmann::json positions = nlohmann::json::array();
  std::map<std::pair<uint32_t, uint32_t>, uint64_t> indexOf;
  std::vector<uint8_t> stream;
  // Frames start at 1, so the first change's step is its own frame number and is never 0.
  int64_t lastFrame = 0;
  for (const ReplayPointerChange& c : changes) {
    const auto bits = std::make_pair(FloatBits(c.position.x), FloatBits(c.position.y));
    auto [it, added] = indexOf.emplace(bits, positions.size());
    if (added) positions.push_back({static_cast<double>(c.position.x), static_cast<double>(c.position.y)});
    // Needs the changes in strictly rising frame order: DecodePointerChanges refuses a step of 0,
    // and a negative difference would wrap to a huge one.
    PutVarint(stream, static_cast<uint64_t>(c.frame - lastFrame));
    // Kind and position share one number: Move (2) at position 4 gives 2 + 3 * 4 = 14, and the
    // decoder gets back 14 % 3 = 2 and 14 / 3 = 4. The file therefore depends on the order of the
    // Kind values and on there being three of them.
    PutVarint(stream, static_cast<uint64_t>(c.kind) + 3 * it->second);
    lastFrame = c.frame;
  }
  return {{"positions", positions}, {"changes", ToBase64(stream)}};
}

std::vector<ReplayPointerChange> DecodePointerChanges(const nlohmann::json& pointer, int64_t frameCount) {
  const nlohmann::json& table = Typed(pointer, "positions", "pointer.", &nlohmann::json::is_array, "a list of [x, y]");
  std::vector<glm::vec2> positions;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string at = "pointer.positions[" + std::to_string(i) + "]";
    if (!table[i].is_array() || table[i].size() != 2) throw Damaged{at + ": expected [x, y]"};
    positions.push_back({FiniteFloat(table[i][0], at), FiniteFloat(table[i][1], at)});
  }
  const std::optional<std::vector<uint8_t>> stream =
      FromBase64(Typed(pointer, "changes", "pointer.", &nlohmann::json::is_string, "base64 text").get<std::string>());
  if (!stream) throw Damaged{"pointer.changes: not base64 text"};
  std::vector<ReplayPointerChange> out;
  int64_t frame = 0;
  size_t at = 0;
  while (at < stream->size()) {
    uint64_t step = 0, code = 0;
    const std::string where = "pointer.changes[" + std::to_string(out.size()) + "]";
    if (!GetVarint(*stream, at, step) || !GetVarint(*stream, at, code)) throw Damaged{where + ": cut short"};
    if (step == 0) throw Damaged{where + ": frames must rise, one change a frame"};
    // frame stays between 0 and frameCount, so the difference is never negative. Comparing it as
    // unsigned also catches steps too large for int64_t before they are added.
    if (step > static_cast<uint64_t>(frameCount - frame))
      throw Damaged{where + ": frame " + std::to_string(static_cast<unsigned long long>(frame) + step) +
                    " is outside the run"};
    frame += static_cast<int64_t>(step);
    // Only the position needs a check, since code % 3 always gives one of the three kinds.
    if (code / 3 >= positions.size()) throw Damaged{where + ": names a position that is not in the list"};
    out.push_back({frame, static_cast<ReplayPointerChange::Kind>(code % 3), positions[code / 3]});
  }
  return out;
}

// Null means that the run had no such value; a missing member is damage, because EncodeReplay
// always writes the key.
std::optional<std::string> OptionalString(const nlohmann::json& object, const char* key, const std::string& where) {
  const nlohmann::json& value = Member(object, key, where);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) throw Damaged{where + key + ": expected text or null"};
  return value.get<std::string>();
}

void DecodeRun(const nlohmann::json& run, Replay& replay) {
  const std::string where = "run.";
  replay.seed = Typed(run, "seed", where, &nlohmann::json::is_number_unsigned, "a seed").get<uint64_t>();
  const nlohmann::json& level = Member(run, "level", where);
  if (!level.is_null()) {
    // The range is tested on the 64-bit value, so the later get<int>() does not cut a large number
    // down to one that looks valid.
    if (!level.is_number_integer() || level.get<int64_t>() < 1 || level.get<int64_t>() > kMaxLevelNumber)
      throw Damaged{"run.level: expected a level number (1 to " + std::to_string(kMaxLevelNumber) + ") or null"};
    replay.level = level.get<int>();
  }
  replay.scene = OptionalString(run, "scene", where);
  replay.contentDir = OptionalString(run, "content", where);
  replay.contentHash = Typed(run, "contentHash", where, &nlohmann::json::is_string, "text").get<std::string>();
  replay.dev = Typed(run, "dev", where, &nlohmann::json::is_boolean, "true or false").get<bool>();
  replay.windowed = Typed(run, "windowed", where, &nlohmann::json::is_boolean, "true or false").get<bool>();
  const nlohmann::json& remote = Typed(run, "remote", where, &nlohmann::json::is_array, "a list of [key, value]");
  for (size_t i = 0; i < remote.size(); ++i) {
    const nlohmann::json& pair = remote[i];
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      throw Damaged{"run.remote[" + std::to_string(i) + "]: expected [key, value]"};
    replay.remote.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  const nlohmann::json& console = Typed(run, "console", where, &nlohmann::json::is_array, "a list of [label, seconds]");
  for (size_t i = 0; i < console.size(); ++i) {
    const nlohmann::json& press = console[i];
    const std::string at = "run.console[" + std::to_string(i) + "]";
    if (!press.is_array() || press.size() != 2 || !press[0].is_string())
      throw Damaged{at + ": expected [label, seconds]"};
    // The float serves only for the checks; the press keeps the double from the file, so no
    // precision is lost on the way.
    const float seconds = FiniteFloat(press[1], at);
    replay.console.push_back({press[0].get<std::string>(), press[1].get<double>()});
    if (seconds < 0.f) throw Damaged{at + ": the time is negative"};
  }
  const nlohmann::json& until = Member(run, "until", where);
  if (!until.is_null()) {
    // The order of the tests matters: each get relies on the type tests before it. The upper bound
    // ensures that the count fits the int read below.
    const bool shaped = until.is_array() && until.size() == 2 && until[0].is_string() && until[1].is_number_integer() &&
                        until[1].get<int64_t>() >= 1 && until[1].get<int64_t>() <= std::numeric_limits<int>::max();
    // IsAcceptedUntil is asked only when the shape is right, since reading the pair would
    // otherwise throw or truncate.
    if (!shaped || !IsAcceptedUntil({until[0].get<std::string>(), until[1].get<int>()}))
      throw Damaged{
          "run.until: expected [signal, count] as --until takes them (a signal name, a count of 1 or more) "
          "or null"};
    replay.until = UntilCondition{until[0].get<std::string>(), until[1].get<int>()};
  }
}

void DecodeInput(const nlohmann::json& doc, Replay& replay) {
  // replay.frameTimes must already be filled here; with an empty list, every input entry would be
  // refused as outside the run.
  const int64_t frameCount = static_cast<int64_t>(replay.frameTimes.size());
  replay.pointer = DecodePointerChanges(Typed(doc, "pointer", "", &nlohmann::json::is_object, "an object"), frameCount);
  const nlohmann::json& screen = Typed(doc, "screen", "", &nlohmann::json::is_array, "a list of screen sizes");
  for (size_t i = 0; i < screen.size(); ++i) {
    const std::string at = "screen[" + std::to_string(i) + "]";
    const nlohmann::json& entry = screen[i];
    if (!entry.is_array() || entry.size() != 3) throw Damaged{at + ": expected [frame, width, height]"};
    ReplayScreenSize s{FrameNumber(entry[0], at, frameCount), {FiniteFloat(entry[1], at), FiniteFloat(entry[2], at)}};
    if (s.size.x < 1.f || s.size.y < 1.f || s.size.x > 65536.f || s.size.y > 65536.f)
      throw Damaged{at + ": expected a screen size of 1 to 65536 pixels a side"};
    // Strictly rising, so a frame has one size at most. MakeReplayFeed looks only at the next
    // entry, and one out of order would hold back those after it.
    if (!replay.screen.empty() && replay.screen.back().frame >= s.frame) throw Damaged{at + ": frames must rise"};
    replay.screen.push_back(s);
  }
  const nlohmann::json& toggles = Typed(doc, "consoleKey", "", &nlohmann::json::is_array, "a list of frames");
  for (size_t i = 0; i < toggles.size(); ++i) {
    const std::string at = "consoleKey[" + std::to_string(i) + "]";
    const int64_t frame = FrameNumber(toggles[i], at, frameCount);
    // A frame holds at most one toggle, as NoteConsoleKey records them.
    if (!replay.consoleToggles.empty() && replay.consoleToggles.back() >= frame)
      throw Damaged{at + ": frames must rise"};
    replay.consoleToggles.push_back(frame);
  }
}

}  // namespace

std::string EncodeReplay(const Replay& replay) {
  // Built as an explicit array so that an empty list is written as [] and not as null, which
  // DecodeRun would refuse.
  nlohmann::json remote = nlohmann::json::array();
  for (const auto& [key, value] : replay.remote) remote.push_back({key, value});
  nlohmann::json console = nlohmann::json::array();
  for (const ConsolePress& press : replay.console) console.push_back({press.label, press.seconds});
  nlohmann::json run = {
      {"seed", replay.seed},
      {"level", replay.level ? nlohmann::json(*replay.level) : nlohmann::json(nullptr)},
      {"scene", replay.scene ? nlohmann::json(*replay.scene) : nlohmann::json(nullptr)},
      {"content", replay.contentDir ? nlohmann::json(*replay.contentDir) : nlohmann::json(nullptr)},
      {"contentHash", replay.contentHash},
      {"dev", replay.dev},
      {"windowed", replay.windowed},
      {"remote", remote},
      {"console", console},
      {"until",
       replay.until ? nlohmann::json::array({replay.until->signal, replay.until->count}) : nlohmann::json(nullptr)},
  };
  nlohmann::json screen = nlohmann::json::array();
  for (const ReplayScreenSize& s : replay.screen)
    screen.push_back({s.frame, static_cast<double>(s.size.x), static_cast<double>(s.size.y)});
  nlohmann::json doc = {
      {"format", kFormatName},
      {"version", kReplayFormatVersion},
      {"run", run},
      {"storedSettings", Engine::StoredValuesToJson(replay.storedSettings)},
      {"remoteConfig", replay.remoteConfigText ? nlohmann::json(*replay.remoteConfigText) : nlohmann::json(nullptr)},
      {"frames", EncodeFrameTimes(replay.frameTimes)},
      {"pointer", EncodePointerChanges(replay.pointer)},
      {"screen", screen},
      {"consoleKey", replay.consoleToggles},
  };
  // Added last, over all the other members. DecodeReplay repeats the calculation, so a member
  // added after this point would make the check fail.
  doc[kChecksumKey] = ReplayChecksum(doc);
  return CompactText(doc) + "\n";
}

std::string ReplayChecksum(const nlohmann::json& document) {
  if (!document.is_object() || !document.contains(kChecksumKey)) return Hex64(Fnv1a(CompactText(document)));
  // Works on a copy without the checksum, so a document gives the same result before and after the
  // member is added. The hash covers the document written out again, not the file's raw bytes, so
  // spacing between members does not count.
  nlohmann::json rest = document;
  rest.erase(kChecksumKey);
  return Hex64(Fnv1a(CompactText(rest)));
}

std::variant<Replay, std::string> DecodeReplay(std::string_view text, const std::string& sourceName) {
  // With exceptions off, a parse failure gives a discarded value instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return sourceName + ": damaged: not valid JSON (cut short or edited?)";
  // contains comes first because [] on a const object must not be given a key that is absent.
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormatName)
    return sourceName + ": not a replay (no \"format\": \"" + std::string(kFormatName) + "\")";
  if (!doc.contains("version") || !doc["version"].is_number_integer())
    return sourceName + ": damaged: version: missing";
  const int64_t version = doc["version"].get<int64_t>();
  // Tested before the checksum, so a file of another version is reported as such and not as
  // damaged.
  if (version != kReplayFormatVersion)
    return sourceName + ": replay format version " + std::to_string(version) +
           " cannot be played by this build (it plays version " + std::to_string(kReplayFormatVersion) + ")";
  const auto checksum = doc.find(kChecksumKey);
  if (checksum == doc.end() || !checksum->is_string()) return sourceName + ": damaged: checksum: missing";
  if (*checksum != ReplayChecksum(doc))
    return sourceName + ": damaged: the content does not match its checksum (a changed or lost byte)";
  try {
    // Filled step by step and returned only when every section has passed; a throw on the way
    // discards it whole.
    Replay replay;
    DecodeRun(Typed(doc, "run", "", &nlohmann::json::is_object, "an object"), replay);
    std::string error;
    // A recording replays only as it was made: a stored value it cannot read refuses the file.
    std::vector<std::string> dropped;
    if (!Engine::StoredValuesFromJson(Member(doc, "storedSettings", ""), replay.storedSettings, error, &dropped))
      throw Damaged{"storedSettings: " + error};
    // Dropped values do not make the call above fail, so they are checked separately; the first
    // one is reported.
    if (!dropped.empty()) throw Damaged{"storedSettings: " + dropped.front()};
    replay.remoteConfigText = OptionalString(doc, "remoteConfig", "");
    // Has to come before DecodeInput, which takes the frame count from these.
    replay.frameTimes = DecodeFrameTimes(Typed(doc, "frames", "", &nlohmann::json::is_object, "an object"));
    DecodeInput(doc, replay);
    return replay;
  } catch (const Damaged& damaged) {
    return sourceName + ": damaged: " + damaged.what;
  } catch (const nlohmann::json::exception& e) {
    return sourceName + ": damaged: " + e.what();
  }
}

std::variant<Replay, std::string> LoadReplay(const std::filesystem::path& file) {
  try {
    std::error_code ec;
    // Opening a pipe could wait forever for a writer, so anything that exists but is not a regular
    // file is turned away before it is read. A path that does not exist goes on to ReadWholeFile.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
      return file.string() + ": is not a regular file (a folder, a device or a pipe); give a replay file";
    const auto text = ReadWholeFile(file);
    if (!text) return file.string() + ": cannot be read";
    // Decoding stays inside the try, so running out of memory there gives the same message as
    // running out while reading.
    return DecodeReplay(*text, file.string());
  } catch (const std::bad_alloc&) {
    return file.string() + ": too large to read (no replay is this large)";
  }
}

// error is written only on failure; on success it keeps what the caller had in it.
bool SaveReplay(const Replay& replay, const std::filesystem::path& file, std::string& error) {
  const std::optional<std::string> failure = WriteWholeFile(file, EncodeReplay(replay));
  if (failure) error = *failure;
  return !failure;
}

std::string HashContentFolder(const std::filesystem::path& contentDir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory iteration has no fixed order, and the chained hash depends on order, so the same
  // files must be sorted to give the same fingerprint.
  std::sort(files.begin(), files.end());
  // A fingerprint to notice other content.
  uint64_t hash = kFnvOffset;
  for (const std::filesystem::path& file : files) {
    // The path is taken relative to the folder and with forward slashes, so neither the folder's
    // location nor the platform's separator changes the result.
    hash = Fnv1a(std::filesystem::relative(file, contentDir, ec).generic_string(), hash);
    // The zero byte marks where the name ends; without it, name "a" with content "bc" would hash
    // like name "ab" with content "c". The length is given because a string_view made from the
    // literal alone would be empty.
    hash = Fnv1a(std::string_view("\0", 1), hash);
    // A file that cannot be read counts as an empty one.
    hash = Fnv1a(ReadWholeFile(file).value_or(""), hash);
  }
  return Hex64(hash);
}

void SaveReplayIntoDataFolder(const Replay& replay, const std::filesystem::path& dataDir, Engine::Log& log) {
  std::error_code ec;
  std::filesystem::path file;
  // exists also returns false when the check itself fails, so the search ends then too, and
  // SaveReplay gets to report the trouble.
  for (int n = 1;; ++n) {
    file = dataDir / ("replay-" + std::to_string(n) + ".json");
    if (!std::filesystem::exists(file, ec)) break;
  }
  std::string error;
  if (SaveReplay(replay, file, error))
    log.Info("Replay",
             "the run so far is saved in " + file.string() + " (play it with racer --headless --replay FILE)");
  else
    log.Error("Replay", "the run could not be saved: " + error);
}

ReplayRecorder::ReplayRecorder(Replay start) : replay_(std::move(start)) {
  // A default-built Input supplies the values to compare the first frame with, so a position or
  // size that already differs by then is recorded as a change.
  const Engine::Input fresh;
  lastPosition_ = fresh.PointerPosition();
  lastScreen_ = fresh.ScreenSize();
}

// Must run once after each step, from the first on: the frame numbers come from the world's
// counter, while the length of frameTimes comes from the number of calls, and DecodeReplay checks
// one against the other.
void ReplayRecorder::CaptureFrame(const Engine::World& world) {
  // The cast is needed to call GetInput on a const world; the input is only read here.
  const Engine::Input& input = const_cast<Engine::World&>(world).GetInput();
  const int64_t frame = world.GetTime().FrameCount();
  replay_.frameTimes.push_back(world.GetTime().GivenDeltaTime());
  if (input.ScreenSize() != lastScreen_) {
    lastScreen_ = input.ScreenSize();
    replay_.screen.push_back({frame, lastScreen_});
  }
  using Kind = ReplayPointerChange::Kind;
  // At most one change a frame, as the file format requires. A press or release carries its
  // position, so a move in the same frame needs no entry of its own.
  if (input.PointerWentDown() || input.PointerWentUp()) {
    replay_.pointer.push_back({frame, input.PointerWentDown() ? Kind::Down : Kind::Up, input.PointerPosition()});
  } else if (input.PointerPosition() != lastPosition_) {
    replay_.pointer.push_back({frame, Kind::Move, input.PointerPosition()});
  }
  // Updated after presses too, so a pointer that stays where it was pressed adds no Move in the
  // next frame.
  lastPosition_ = input.PointerPosition();
}

void ReplayRecorder::NoteConsoleKey(const Engine::World& world) {
  // The key arrives between steps, so the toggle belongs to the frame after the last one counted.
  const int64_t coming = world.GetTime().FrameCount() + 1;
  // A second key press before the next step adds nothing, which keeps the list strictly rising.
  if (replay_.consoleToggles.empty() || replay_.consoleToggles.back() < coming)
    replay_.consoleToggles.push_back(coming);
}

Engine::Input::Feed MakeReplayFeed(Engine::World& world, std::shared_ptr<const Replay> replay) {
  struct Cursor {
    size_t pointer = 0, screen = 0, console = 0;
  };
  // Shared, so that copies of the returned function advance the same positions instead of each
  // starting over.
  auto cursor = std::make_shared<Cursor>();
  // The world is held by reference and must outlive the feed; the replay is kept alive by its
  // shared pointer.
  return [&world, replay = std::move(replay), cursor](Engine::Input& input) {
    // The input stage comes before the frame is counted: this is the coming frame.
    const int64_t frame = world.GetTime().FrameCount() + 1;
    // Takes entries up to and including this frame, so one whose frame has already passed is still
    // applied and does not block the rest.
    while (cursor->screen < replay->screen.size() && replay->screen[cursor->screen].frame <= frame)
      input.SetScreenSize(replay->screen[cursor->screen++].size);
    while (cursor->console < replay->consoleToggles.size() && replay->consoleToggles[cursor->console] <= frame) {
      // Advances even when the world has no debug console; otherwise the loop would never end.
      ++cursor->console;
      if (auto* console = world.FindSystem<Engine::Console::DebugConsole>()) console->ToggleVisible();
    }
    while (cursor->pointer < replay->pointer.size() && replay->pointer[cursor->pointer].frame <= frame) {
      const ReplayPointerChange& change = replay->pointer[cursor->pointer++];
      // Only Down and Up go through PushPointer, with true for Down; each brings its own position,
      // so no separate move is needed first.
      if (change.kind == ReplayPointerChange::Kind::Move)
        input.MovePointer(change.position);
      else
        input.PushPointer(change.kind == ReplayPointerChange::Kind::Down, change.position);
    }
  };
}

}  // namespace Racer
