/*
 * Tests the generic reader and writer that turn JSON into settings records and back. Small local
 * records describe themselves through VisitFields, and that one description drives reading,
 * writing, the list of known keys and the range checks. ReadRecord starts from a new record, while
 * ReadInto lays the JSON over an existing one and must leave it untouched on failure. The last
 * group reads real files through ReadJsonFile, covering duplicate keys and paths that aren't
 * regular files.
 */
#include "game/content/settings_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/content/ai_action.h"
#include "game/content/cars_settings.h"

namespace {

using TessarinFramework::Game::AIAction;
using TessarinFramework::Game::Settings::ContentError;
using TessarinFramework::Game::Settings::ReadInto;
using TessarinFramework::Game::Settings::ReadRecord;
using TessarinFramework::Game::Settings::WriteRecord;

// A record with one field of every kind the reader supports.
struct Inner {
  // Not zero on purpose: a list element that gives no count must come out as 7, which tells a kept
  // default from a cleared field.
  int32_t count = 7;
  std::optional<float> limit;

  // The tests compare whole records, so a field added to the struct takes part in the comparison
  // without further work.
  bool operator==(const Inner&) const = default;
  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    // The name is the JSON key, and the order of these calls is the order in which keys are
    // written and listed in "known keys" messages. A field not passed to v would be neither read
    // nor written.
    v("count", self.count);
    v("limit", self.limit);
  }
};

// The scalar defaults differ from a zeroed record, and the optional bound starts out filled. This
// lets the tests see an absent key keep its default and an explicit null clear a value.
struct Probe {
  bool flag = true;
  int32_t number = 4;
  float ratio = 0.5f;
  std::string name = "probe";
  std::optional<float> bound = 2.0f;
  glm::vec4 colour{0.0f, 1.0f, 0.0f, 1.0f};
  AIAction action = AIAction::HoldSpeed;
  Inner inner;
  std::vector<Inner> items;
  std::vector<std::string> tags;

  bool operator==(const Probe&) const = default;
  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("flag", self.flag);
    v("number", self.number);
    v("ratio", self.ratio);
    v("name", self.name);
    v("bound", self.bound);
    v("colour", self.colour);
    v("action", self.action);
    v("inner", self.inner);
    v("items", self.items);
    v("tags", self.tags);
  }
};

// Only a label for messages in these tests. The JSON comes from strings and nothing is opened
// under this path.
constexpr const char* kFile = "content/probe.json";

// The error field decides how a row is judged. Rows that should read leave it out and get nullptr,
// while failing rows pass nullptr as expectedChange, which is then not called.
struct ReadCase {
  const char* name;
  const char* json;
  std::function<void(Probe&)> expectedChange;  // applied to a default Probe; used when no error
  const char* error = nullptr;                 // the exact ContentError message expected
};

Probe Defaults() { return Probe{}; }

TEST(SettingsReader, ReadsByTheRulesOfTheTable) {
  // The rows come in pairs that mark a limit. 3.0 is a valid int but 2.5 is not, -2147483648 is
  // the lowest int32 while 3000000000 lies above the highest, 2147483647, and 1e300 is a valid
  // double but too large for float. An enum may be given by name or by a number from 0 to 5, so 6
  // fails.
  const std::vector<ReadCase> cases = {
      {"empty object keeps every default", "{}", [](Probe&) {}},
      {"absent keys keep defaults", R"({"number": 9})", [](Probe& p) { p.number = 9; }},
      {"int into float", R"({"ratio": 2})", [](Probe& p) { p.ratio = 2.0f; }},
      {"integral number into int", R"({"number": 3.0})", [](Probe& p) { p.number = 3; }},
      {"negative int", R"({"number": -2147483648})", [](Probe& p) { p.number = INT32_MIN; }},
      {"optional null clears", R"({"bound": null})", [](Probe& p) { p.bound.reset(); }},
      {"optional number sets", R"({"inner": {"limit": 3.5}})", [](Probe& p) { p.inner.limit = 3.5f; }},
      {"nested record keeps its absent keys", R"({"inner": {}})", [](Probe&) {}},
      {"list elements start from new records", R"({"items": [{"limit": 1}, {"count": 2}]})",
       [](Probe& p) {
         // The first element gives only limit and so has the default count of 7. The second gives
         // only count, and its limit stays empty instead of taking over the 1 from its neighbour.
         p.items = {Inner{7, 1.0f}, Inner{2, std::nullopt}};
       }},
      {"list of strings", R"({"tags": ["a", "b"]})",
       [](Probe& p) {
         p.tags = {"a", "b"};
       }},
      {"enum by name", R"({"action": "RaiseSpeedWithFailTurn"})",
       [](Probe& p) { p.action = AIAction::RaiseSpeedWithFailTurn; }},
      {"enum by number", R"({"action": 0})", [](Probe& p) { p.action = AIAction::None; }},
      {"colour", R"({"colour": [1, 0.5, 0, 0.25]})",
       [](Probe& p) {
         p.colour = {1.0f, 0.5f, 0.0f, 0.25f};
       }},

      {"unknown key", R"({"numbr": 1})", nullptr,
       "content/probe.json: numbr: unknown key (known keys: flag, number, ratio, name, bound, colour, "
       "action, "
       "inner, items, tags)"},
      {"unknown key in a list element", R"({"items": [{}, {"cnt": 1}]})", nullptr,
       "content/probe.json: items[1].cnt: unknown key (known keys: count, limit)"},
      {"bool given a string", R"({"flag": "yes"})", nullptr, "content/probe.json: flag: expected bool, got string"},
      {"wrong type in a list element", R"({"items": [{"count": 1}, {"count": "2"}]})", nullptr,
       "content/probe.json: items[1].count: expected int, got string"},
      {"wrong type in a nested record", R"({"inner": {"limit": true}})", nullptr,
       "content/probe.json: inner.limit: expected number or null, got bool"},
      {"optional given a string", R"({"bound": "x"})", nullptr,
       "content/probe.json: bound: expected number or null, got string"},
      {"float given null", R"({"ratio": null})", nullptr, "content/probe.json: ratio: expected number, got null"},
      {"int given a fraction", R"({"number": 2.5})", nullptr,
       "content/probe.json: number: expected int, got number 2.5"},
      {"int out of range", R"({"number": 3000000000})", nullptr,
       "content/probe.json: number: expected int in range, got 3000000000"},
      {"float out of range", R"({"ratio": 1e300})", nullptr,
       "content/probe.json: ratio: expected number in range, got 1e+300"},
      {"string given a number", R"({"name": 5})", nullptr, "content/probe.json: name: expected string, got int"},
      {"list given a string", R"({"tags": "a"})", nullptr, "content/probe.json: tags: expected list, got string"},
      {"string list element given a number", R"({"tags": ["a", 1]})", nullptr,
       "content/probe.json: tags[1]: expected string, got int"},
      {"record given a number", R"({"inner": 3})", nullptr, "content/probe.json: inner: expected object, got int"},
      {"enum with an unknown name", R"({"action": "Fast"})", nullptr,
       "content/probe.json: action: expected one of None, HoldSpeed, RandomSpeed, BelowSpeed, RaiseSpeed, "
       "RaiseSpeedWithFailTurn, got \"Fast\""},
      {"enum number out of range", R"({"action": 6})", nullptr,
       "content/probe.json: action: expected one of None, HoldSpeed, RandomSpeed, BelowSpeed, RaiseSpeed, "
       "RaiseSpeedWithFailTurn (or 0 to 5), got 6"},
      {"colour with three channels", R"({"colour": [1, 0, 0]})", nullptr,
       "content/probe.json: colour: expected colour [r, g, b, a], got list of 3"},
      {"colour channel not a number", R"({"colour": [1, 0, "0", 1]})", nullptr,
       "content/probe.json: colour[2]: expected number, got string"},
      {"top level not an object", "[1]", nullptr, "content/probe.json: expected object, got list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto json = nlohmann::json::parse(c.json);
    if (c.error) {
      try {
        (void)ReadRecord<Probe>(json, kFile);
        ADD_FAILURE() << "no error";
      } catch (const ContentError& error) {
        EXPECT_EQ(std::string(error.what()), c.error);
      }
    } else {
      // The expected record is a default one with the row's single change applied. Comparing whole
      // records therefore also catches a read that disturbs a field the JSON didn't mention.
      Probe expected = Defaults();
      c.expectedChange(expected);
      EXPECT_EQ(ReadRecord<Probe>(json, kFile), expected);
    }
  }
}

TEST(SettingsReader, ReadIntoKeepsExistingValuesAndIsUnchangedOnError) {
  // Both fields are moved away from their defaults of 4 and an empty list, so a ReadInto that
  // began from a new record would be noticed.
  Probe record;
  record.number = 11;
  record.tags = {"kept"};
  ReadInto(nlohmann::json::parse(R"({"ratio": 0.25})"), record, kFile);
  EXPECT_EQ(record.number, 11);
  EXPECT_EQ(record.tags, std::vector<std::string>{"kept"});
  EXPECT_FLOAT_EQ(record.ratio, 0.25f);

  // The first key is valid, the second is not: nothing of the first may stick.
  const Probe before = record;
  EXPECT_THROW(ReadInto(nlohmann::json::parse(R"({"number": 1, "tags": [2]})"), record, kFile), ContentError);
  // The number must still be 11 and not the 1 from the refused document, so ReadInto may not store
  // a valid field until the whole document has passed.
  EXPECT_EQ(record, before);
}

TEST(SettingsReader, WritesEveryFieldInDeclarationOrderAndReadsItBack) {
  // Picks the values whose text form is easy to get wrong: 0.1f and 0.3f must print as short
  // decimals, an empty optional must be written as null and not left out, and an enum must be
  // written by name.
  Probe record;
  record.ratio = 0.1f;
  record.bound.reset();
  record.action = AIAction::RandomSpeed;
  record.items = {Inner{1, 0.3f}};
  const auto json = WriteRecord(record);
  // An exact text comparison, so key order counts. The keys are not alphabetical, which means
  // WriteRecord has to return a JSON type that keeps insertion order.
  EXPECT_EQ(json.dump(),
            R"({"flag":true,"number":4,"ratio":0.1,"name":"probe","bound":null,"colour":[0.0,1.0,0.0,1.0],)"
            R"("action":"RandomSpeed","inner":{"count":7,"limit":null},"items":[{"count":1,"limit":0.3}],"tags":[]})");
  EXPECT_EQ(ReadRecord<Probe>(json, kFile), record);
}

// The car record's keys are its contract with the remote value and the debug console.
TEST(SettingsReader, CarRecordWritesItsFourteenKeysAndRoundTrips) {
  using TessarinFramework::Game::Settings::Game::CarData;
  CarData car;
  car.id = 3;
  car.maxSpeed = 33.3f;
  car.rageModeDuration = 0.7f;
  const auto json = WriteRecord(car);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  // Comparing vectors fixes the number, spelling and order of the keys at once, so renaming or
  // moving a field in CarData fails here.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "startSpeed", "speed", "maxSpeed", "brakeSpeed", "driftAngleMultiplier",
                                      "driftSpeed", "startSpeedDrift", "tiltDrift", "tiltSpeedDrift", "departureForce",
                                      "departureRotation", "departureAxisYRotation", "rageModeDuration"}));
  // 33.3 has no exact float form, and widening 33.3f to double would print a longer run of digits.
  // The writer has to give the short decimal that still reads back as the same float.
  EXPECT_EQ(json.at("maxSpeed").dump(), "33.3");
  EXPECT_EQ(ReadRecord<CarData>(json, kFile), car);
}

// A record whose numbers carry ranges, one of each kind a range can bound.
struct Bounded {
  int32_t laps = 3;
  float delay = 0.25f;
  std::optional<float> cap;
  std::vector<float> offsets;
  glm::vec4 colour{1.0f};
  std::vector<Inner> items;

  bool operator==(const Bounded&) const = default;
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    using TessarinFramework::Game::Settings::Range;
    // The optional third argument is the range, with both ends allowed. It applies to the value
    // itself, to an optional when it holds one, to each list element, and to each channel of a
    // colour. The items field shows that bounded and unbounded fields can stand in the same
    // record.
    v("laps", self.laps, Range{1, 9});
    v("delay", self.delay, Range{0, 0.5});
    v("cap", self.cap, Range{-1, 1});
    v("offsets", self.offsets, Range{-10, 10});
    v("colour", self.colour, Range{0, 1});
    v("items", self.items);
  }
};

TEST(SettingsReader, RangesAdmitTheirEndsAndRefuseWhatLiesOutside) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: accepted
  };
  // The first two rows sit exactly on the lower and upper ends and must pass, as must an empty
  // list and a null cap. In the refused rows the index names the first offender: in [0, 10, -11]
  // the first two values are admitted and -11 is reported at offsets[2]. 1e30 still fits in a
  // float, so it gets the range message and not the one for numbers too large for the type.
  const Case cases[] = {
      {R"({"laps": 1, "delay": 0, "cap": -1, "offsets": [-10, 10], "colour": [0, 0, 0, 0]})", nullptr},
      {R"({"laps": 9, "delay": 0.5, "cap": 1, "offsets": [], "colour": [1, 1, 1, 1]})", nullptr},
      {R"({"cap": null, "delay": 0.1})", nullptr},
      {R"({"laps": 0})", "content/probe.json: laps: 0 is out of range [1, 9]"},
      {R"({"laps": 10})", "content/probe.json: laps: 10 is out of range [1, 9]"},
      {R"({"delay": -0.01})", "content/probe.json: delay: -0.01 is out of range [0, 0.5]"},
      {R"({"delay": 0.51})", "content/probe.json: delay: 0.51 is out of range [0, 0.5]"},
      {R"({"delay": 1e30})", "content/probe.json: delay: 1e+30 is out of range [0, 0.5]"},
      {R"({"cap": 1.5})", "content/probe.json: cap: 1.5 is out of range [-1, 1]"},
      {R"({"offsets": [0, 10, -11]})", "content/probe.json: offsets[2]: -11 is out of range [-10, 10]"},
      {R"({"colour": [1, 2, 0, 1]})", "content/probe.json: colour[1]: 2 is out of range [0, 1]"},
      // The type is checked before the range.
      {R"({"laps": "many"})", "content/probe.json: laps: expected int, got string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto json = nlohmann::json::parse(c.json);
    if (!c.error) {
      EXPECT_NO_THROW((void)ReadRecord<Bounded>(json, kFile));
      continue;
    }
    Bounded record;
    // Five is neither the default of 3 nor a value from the table, so both a partial write and a
    // reset to defaults would show up in the final comparison.
    record.laps = 5;
    const Bounded before = record;
    try {
      ReadInto(json, record, kFile);
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    // Stands after the try block, so the record is compared whichever way ReadInto ended.
    EXPECT_EQ(record, before);
  }
}

// Ranges only guard what is read: the writer leaves them out, so any record writes and reads back.
TEST(SettingsReader, BoundedRecordWritesAndReadsBack) {
  // The values stay inside their ranges, with laps and the first offset exactly at an end, because
  // the read at the end of the test checks the ranges again.
  Bounded record;
  record.laps = 9;
  record.offsets = {-10.0f, 0.1f};
  record.cap = 0.3f;
  const auto json = WriteRecord(record);
  EXPECT_EQ(json.dump(),
            R"({"laps":9,"delay":0.25,"cap":0.3,"offsets":[-10.0,0.1],"colour":[1.0,1.0,1.0,1.0],"items":[]})");
  EXPECT_EQ(ReadRecord<Bounded>(json, kFile), record);
}

namespace files {

namespace fs = std::filesystem;
using TessarinFramework::Game::Settings::ReadJsonFile;

// A fresh folder for files to read, removed afterwards.
struct Folder {
  Folder() {
    // mkdtemp needs the six trailing X characters and overwrites them in place with a unique
    // suffix. That calls for a writable buffer, and the real folder name is known only after the
    // call.
    std::string pattern = (fs::temp_directory_path() / "settings_reader_XXXXXX").string();
    // Without a folder none of the file tests can mean anything, and a constructor has no return
    // value to report that with, so the run stops.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Folder() {
    // The error_code overload keeps remove_all from reporting a file-system error by throwing, and
    // an exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of the statement, so the file is complete when its
    // path is returned. Writing the same name again replaces the content, which the duplicate-key
    // test relies on when it reuses case.json.
    std::ofstream(path / name, std::ios::binary) << text;
    return path / name;
  }
  fs::path path;
};

// Turns the outcome into a string that can be compared: the message of a ContentError, or an empty
// string if the file was read. An exception of another type is not caught and fails the calling
// test.
std::string ErrorOf(const fs::path& file) {
  try {
    (void)ReadJsonFile(file);
  } catch (const ContentError& error) {
    return error.what();
  }
  return "";
}

// A key given twice in one object is an error naming the file and the key's place; the same
// key in two objects is not.
TEST(SettingsReaderFiles, AKeyGivenTwiceIsAContentErrorNamingIt) {
  // Each place follows the file path and is matched as a prefix, so a row may cut the message
  // short. The row "after nested lists" puts two inner lists before the fault to show that
  // positions are counted per list: b[0].c[1].d must not be shifted by the elements of a.
  const struct {
    const char* name;
    const char* json;
    const char* place;  // nullptr: the file is fine
  } cases[] = {
      {"top level", R"({"genericSettings":{"a":1},"levelsSettings":{},"genericSettings":{"a":2}})",
       ": genericSettings: the key is given twice"},
      {"nested", R"({"genericSettings":{"startRaceDelai":1,"other":[1,2],"startRaceDelai":3}})",
       ": genericSettings.startRaceDelai: the key is given twice"},
      {"inside a list", R"({"levels":[{"circles":3},{"circles":3,"scene":"a","circles":2}]})",
       ": levels[1].circles: the key is given twice"},
      {"after nested lists", R"({"a":[[1,2],[3]],"b":[{"c":[{},{"d":1,"d":1}]}]})", ": b[0].c[1].d: the key"},
      {"same key in different objects", R"({"a":{"x":1},"b":{"x":1},"c":[{"x":1},{"x":2}]})", nullptr},
  };
  Folder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.Write("case.json", c.json);
    const std::string error = ErrorOf(file);
    if (!c.place) {
      // An empty string from ErrorOf means the file was read, so the key x may appear in each of
      // the four objects.
      EXPECT_EQ(error, "");
      continue;
    }
    EXPECT_EQ(error.rfind(file.string() + c.place, 0), 0u) << error;
  }
}

// A FIFO or a device at a content file's name would block the start for ever, or read
// without end: only a regular file is read.
TEST(SettingsReaderFiles, OnlyARegularFileIsRead) {
  Folder folder;
  const fs::path fifo = folder.path / "fifo.json";
  // Nothing ever writes to this FIFO, so a reader that opened it in the ordinary way would wait
  // for ever and the test would hang instead of failing. The kind of file has to be checked before
  // opening.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder.path / "folder.json");
  // The devices cover both extremes: /dev/zero never reaches an end, and /dev/null ends at once
  // and would otherwise look like an empty file with a JSON error.
  for (const fs::path& file : {fifo, folder.path / "folder.json", fs::path("/dev/zero"), fs::path("/dev/null")}) {
    SCOPED_TRACE(file.string());
    const std::string error = ErrorOf(file);
    EXPECT_EQ(error,
              file.string() + ": is not a regular file (a folder, a FIFO or a device); content files must be files");
  }
  // A missing file is not a regular file either, but it has to keep its own message, so the two
  // conditions must be told apart.
  EXPECT_EQ(ErrorOf(folder.path / "missing.json"),
            (folder.path / "missing.json").string() + ": cannot open the file (does it exist?)");
  // The counterpart to the refusals: an ordinary file in the same folder is read without an error.
  EXPECT_EQ(ErrorOf(folder.Write("fine.json", R"({"a":1})")), "");
}

}  // namespace files

}  // namespace
