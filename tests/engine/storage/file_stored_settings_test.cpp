/*
 * Checks that settings kept in a JSON file come back unchanged, and that damage, blocked writes,
 * killed writers and rival processes cost no more than they must. A change goes to the file as it
 * is made, with no separate save call, so the tests can look at the disk while a store is still
 * open. Typically bytes are written by hand or by one store, another store is opened on the same
 * path, and its values, the folder and the captured log are compared. Loading, mending and
 * clearing up happen in the constructor, so the log has to be ready before a store is made.
 */
#include "engine/storage/file_stored_settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/storage/data_dir.h"
#include "temp_folder.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Testing::ReadBytes;
using Testing::WriteBytes;

// One log serves every store a test opens, so a test that loops over cases clears the lines before
// each one. Otherwise a warning from one case would count against the next.
class FileStoredSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    log_.SetCapture(true);
    log_.SetMinLevel(LogLevel::Debug);
  }

  // Lines at Warning or above.
  std::vector<std::string> Problems() const {
    // Goes by the level tag at the start of each captured line, so debug and info lines do not
    // make a store look troubled.
    std::vector<std::string> problems;
    for (const auto& line : log_.Lines()) {
      if (line.starts_with("[WARN]") || line.starts_with("[ERROR]")) {
        problems.push_back(line);
      }
    }
    return problems;
  }

  // The file parsed into values; fails the test if it is not a valid settings file.
  static StoredValues ReadStored(const fs::path& path) {
    StoredValues values;
    std::string error;
    nlohmann::json document;
    try {
      document = nlohmann::json::parse(ReadBytes(path));
    } catch (const nlohmann::json::parse_error& e) {
      // ADD_FAILURE records the failure and goes on, where an ASSERT would not compile in a
      // function that returns a value. The caller then gets empty values.
      ADD_FAILURE() << path << " is not JSON: " << e.what();
      return values;
    }
    std::vector<std::string> dropped;
    EXPECT_TRUE(StoredValuesFromJson(document, values, error, &dropped)) << error;
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list. The same holds for the Problems().front() messages below.
    EXPECT_TRUE(dropped.empty()) << "a file the settings wrote holds a value they cannot read: " << dropped.front();
    return values;
  }

  // Must stay above file_, whose initializer uses it: members are initialized in the order they
  // are declared.
  Testing::TempFolder folder_;
  fs::path file_ = folder_.Path() / kSettingsFileName;
  Log log_;
};

TEST_F(FileStoredSettingsTest, ValuesSurviveIntoANewInstance) {
  // Holds what JSON has to escape, a quote, a backslash and a newline, and a letter outside ASCII.
  const std::string awkwardKey = "Clé \"quoted\" \\ /slash\n";
  {
    // The block ends this store before the next one opens, so only the file can carry the values
    // over.
    FileStoredSettings s(file_, log_);
    s.SetInt("CurrentLevelNumber", 12);
    s.SetInt("Min", INT_MIN);
    s.SetInt("Max", INT_MAX);
    s.SetFloat("CollectProgress", 0.333f);
    // Below the smallest normal float, about 1.18e-38, so it comes back only if subnormal values
    // are written with enough digits. The next value lies close to the other end, about 3.403e38.
    s.SetFloat("Tiny", 1e-38f);
    s.SetFloat("Huge", -3.4e38f);
    s.SetFloat("NegativeZero", -0.f);
    s.SetInt(awkwardKey, 5);
    // The same key as the integer above. Integers and floats live in separate members of the file,
    // so neither replaces the other.
    s.SetFloat(awkwardKey, 2.5f);
    s.SetInt("Overwritten", 1);
    s.SetInt("Overwritten", 2);
    s.SetInt("Deleted", 1);
    s.DeleteKey("Deleted");
  }
  FileStoredSettings reopened(file_, log_);
  EXPECT_EQ(reopened.GetInt("CurrentLevelNumber"), 12);
  EXPECT_EQ(reopened.GetInt("Min"), INT_MIN);
  EXPECT_EQ(reopened.GetInt("Max"), INT_MAX);
  EXPECT_EQ(reopened.GetFloat("CollectProgress"), 0.333f) << "floats must come back bit for bit";
  EXPECT_EQ(reopened.GetFloat("Tiny"), 1e-38f);
  EXPECT_EQ(reopened.GetFloat("Huge"), -3.4e38f);
  // -0 and 0 compare equal, so only the sign bit can tell them apart. The positive default makes a
  // missing key fail as well.
  EXPECT_TRUE(std::signbit(reopened.GetFloat("NegativeZero", 1.f)));
  EXPECT_EQ(reopened.GetInt(awkwardKey), 5);
  EXPECT_EQ(reopened.GetFloat(awkwardKey), 2.5f);
  EXPECT_EQ(reopened.GetInt("Overwritten"), 2);
  EXPECT_FALSE(reopened.HasKey("Deleted"));
  EXPECT_TRUE(Problems().empty()) << Problems().front();
  EXPECT_FALSE(fs::exists(reopened.TempFile())) << "no temp file is left behind";
  // Counts the entries in the folder: the settings file and nothing else, whatever name a leftover
  // might have.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
}

TEST_F(FileStoredSettingsTest, FileHasTheDocumentedShape) {
  FileStoredSettings s(file_, log_);
  s.SetInt("ProgressIndex", 3);
  s.SetFloat("CollectProgress", 0.5f);
  // The file is read while the store is still open, so both changes must already be on disk. 0.5
  // is exact as a float and as a double, which lets the parsed documents be compared directly.
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(file_)),
            (nlohmann::json{{"ints", {{"ProgressIndex", 3}}}, {"floats", {{"CollectProgress", 0.5}}}}));
}

TEST_F(FileStoredSettingsTest, DeleteAllPersists) {
  {
    FileStoredSettings s(file_, log_);
    s.SetInt("CurrentLevelNumber", 4);
    s.SetFloat("CollectProgress", 0.666f);
    s.DeleteAll();
  }
  // Deleting everything must leave a valid document without values. Bytes that do not parse would
  // fail inside ReadStored.
  EXPECT_EQ(ReadStored(file_), StoredValues{});
  FileStoredSettings reopened(file_, log_);
  EXPECT_FALSE(reopened.HasKey("CurrentLevelNumber"));
  EXPECT_FALSE(reopened.HasKey("CollectProgress"));
}

TEST_F(FileStoredSettingsTest, MissingFileAndFolderStartFromDefaultsAndAreCreatedOnFirstChange) {
  const fs::path nested = folder_.Path() / "a" / "b" / kSettingsFileName;
  FileStoredSettings s(nested, log_);
  EXPECT_FALSE(s.HasKey("CurrentLevelNumber"));
  EXPECT_FALSE(fs::exists(nested)) << "reading alone creates nothing";
  // The first change has to create both missing folders before it can write the file.
  s.SetInt("CurrentLevelNumber", 1);
  EXPECT_EQ(ReadStored(nested).ints.at("CurrentLevelNumber"), 1);
  EXPECT_TRUE(Problems().empty()) << Problems().front();
}

TEST_F(FileStoredSettingsTest, HandWrittenFilesAreAccepted) {
  // Each of these parses as a JSON object, so none may be treated as damaged, however sparse it
  // is.
  const struct {
    const char* name;
    std::string bytes;
    StoredValues expected;
  } cases[] = {
      {"empty object", "{}", {}},
      {"only ints", R"({"ints":{"A":1}})", {{{"A", 1}}, {}}},
      {"integer written for a float", R"({"floats":{"F":1}})", {{}, {{"F", 1.f}}}},
      {"unknown member ignored", R"({"ints":{"A":2},"version":3})", {{{"A", 2}}, {}}},
      {"spaces and newlines", " {\n \"floats\" : { \"F\" : 0.25 }\n}\n", {{}, {{"F", 0.25f}}}},
  };
  for (const auto& c : cases) {
    WriteBytes(file_, c.bytes);
    log_.ClearLines();
    FileStoredSettings s(file_, log_);
    EXPECT_EQ(s.Values(), c.expected) << c.name;
    EXPECT_TRUE(Problems().empty()) << c.name;
    // The bytes are compared, not the values: a rewrite would change the spacing and lose the
    // unknown "version" member.
    EXPECT_EQ(ReadBytes(file_), c.bytes) << c.name << ": loading must not rewrite the file";
  }
}

// A file the parser refuses is set aside whole, and every pair still whole in it is kept and
// written back: a cut-off file or a NaN in one value must not cost the level reached.
TEST_F(FileStoredSettingsTest, DamagedFileIsSetAsideWithEveryWholeValueKept) {
  using Ints = std::map<std::string, int, std::less<>>;
  using Floats = std::map<std::string, float, std::less<>>;
  // A value counts as whole only if something after it shows where it ends. In the text cut after
  // CurrentLevelNumber's 3, that 3 could be the start of 35, so it is not kept. An 8 followed by a
  // comma or a brace is kept. The 0.3 at the very end of another case is dropped for the same
  // reason.
  const struct {
    const char* name;
    std::string bytes;
    // In the case with the string cut open, the unclosed quote after "Name" runs on to the quote
    // that should open "ints". The integers behind it must be found all the same, and so must the
    // second "floats" member.
    StoredValues kept;
    const char* note;  // must appear in a warning, when given
  } cases[] = {
      {"garbage", "this is not json {", {}, nullptr},
      {"empty file", "", {}, nullptr},
      {"array", "[1,2,3]", {}, nullptr},
      {"number", "42", {}, nullptr},
      {"string", R"("CurrentLevelNumber")", {}, nullptr},
      {"cut inside the only value", R"({"ints":{"CurrentLevelNumber":3)", {}, nullptr},
      {"cut after whole pairs",
       R"({"ints":{"CurrentLevelNumber":8,"ProgressIndex":2},"floats":{"CollectProgress":0.3)",
       {Ints{{"CurrentLevelNumber", 8}, {"ProgressIndex", 2}}, {}},
       nullptr},
      {"cut inside a key",
       R"({"ints":{"CurrentLevelNumber":8,"Progre)",
       {Ints{{"CurrentLevelNumber", 8}}, {}},
       nullptr},
      {"NaN in another value",
       R"({"ints":{"CurrentLevelNumber":8},"floats":{"CollectProgress":NaN,"Volume":0.5}})",
       {Ints{{"CurrentLevelNumber", 8}}, Floats{{"Volume", 0.5f}}},
       R"("floats"."CollectProgress": NaN)"},
      {"number beyond a double",
       R"({"ints":{"CurrentLevelNumber":3},"floats":{"CollectProgress":1e999}})",
       {Ints{{"CurrentLevelNumber", 3}}, {}},
       R"("floats"."CollectProgress": 1e999)"},
      {"stray bytes between members",
       "{\"ints\":{\"CurrentLevelNumber\":8,\"ProgressIndex\":2}\x01\xff,\"floats\":{\"Volume\":0.25}}",
       {Ints{{"CurrentLevelNumber", 8}, {"ProgressIndex", 2}}, Floats{{"Volume", 0.25f}}},
       nullptr},
      {"a string cut open before the level",
       R"({"floats":{"Name":"x},"ints":{"CurrentLevelNumber":8,"SoundOn":1},"floats":{"Volume":0.5}})",
       {Ints{{"CurrentLevelNumber", 8}, {"SoundOn", 1}}, Floats{{"Volume", 0.5f}}},
       nullptr},
      {"level as a float beside damage",
       R"({"ints":{"CurrentLevelNumber":8.0},"floats":{"X":Infinity}})",
       {Ints{{"CurrentLevelNumber", 8}}, {}},
       R"(8.0 as the integer 8)"},
      {"float member read as floats, escapes decoded",
       R"({"floats":{"Clé \"q\"":0.75},"ints":{"A":-4}})"
       "\n}",
       {Ints{{"A", -4}}, Floats{{"Clé \"q\"", 0.75f}}},
       nullptr},
      {"pairs of an unknown member are not settings",
       R"({"saved":{"CurrentLevelNumber":99},"ints":{"A":1}} x)",
       {Ints{{"A", 1}}, {}},
       nullptr},
      {"a value that is an object is not a setting", R"({"ints":{"A":{"B":1},"C":2}, )", {Ints{{"C", 2}}, {}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the aside file always gets number 1.
    Testing::TempFolder folder;
    const fs::path file = folder.Path() / kSettingsFileName;
    // += adds to the file name without a separator, where / would go down into a folder. It works
    // on a copy, so file itself is unchanged.
    const fs::path aside = fs::path(file) += ".damaged-1";
    WriteBytes(file, c.bytes);
    log_.ClearLines();

    // Setting aside, recovering and writing back all happen in this constructor, so the checks
    // below need no change to trigger them.
    FileStoredSettings s(file, log_);
    EXPECT_EQ(s.Values(), c.kept);
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadBytes(aside), c.bytes) << "the aside file keeps the old bytes";
    // The damaged file has been moved away and there is nothing to write in its place, so the path
    // stays free until the first change.
    if (c.kept == StoredValues{}) {
      EXPECT_FALSE(fs::exists(file)) << "nothing was kept, so nothing is written yet";
    } else {
      EXPECT_EQ(ReadStored(file), c.kept) << "what was kept is written back at once";
    }

    const auto problems = Problems();
    ASSERT_FALSE(problems.empty());
    EXPECT_TRUE(problems[0].starts_with("[WARN] Storage: ")) << problems[0];
    // The closing quote matters: the aside path begins with the same text, so without it a warning
    // that names only the aside file would pass.
    EXPECT_NE(problems[0].find(file.string() + "'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(aside.string()), std::string::npos) << problems[0];
    if (c.note) {
      // The first warning tells of the file as a whole. A note on a single value may come in any
      // line, so all of them are searched.
      EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                              [&](const std::string& line) { return line.find(c.note) != std::string::npos; }))
          << "no warning says " << c.note;
    }

    // Where nothing was kept, this is the write that creates the file anew. Elsewhere it replaces
    // the one written back during loading.
    s.SetInt("CurrentLevelNumber", 2);
    EXPECT_EQ(ReadStored(file).ints.at("CurrentLevelNumber"), 2);
    EXPECT_EQ(ReadBytes(aside), c.bytes) << "a later write leaves the aside file alone";
  }
}

// A level another program stored as a float is read as the whole number it is.
TEST_F(FileStoredSettingsTest, WholeFloatsUnderIntsAreReadAsIntegers) {
  // 2147483647.0 is the largest 32-bit integer and is kept, while 2147483648.0 is one too many and
  // is dropped. 8.5 has a fraction, and rounding it would invent a level, so it is dropped too.
  const struct {
    const char* stored;
    bool kept;
    int value;
  } cases[] = {
      {"8.0", true, 8},  {"8e0", true, 8},           {"-3.0", true, -3},  {"2147483647.0", true, 2147483647},
      {"8.5", false, 0}, {"2147483648.0", false, 0}, {"1e300", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // "A" stands beside the value under test, to show that mending or dropping one value leaves
    // its neighbour alone.
    WriteBytes(file_, std::string(R"({"ints":{"CurrentLevelNumber":)") + c.stored + R"(,"A":1}})");
    log_.ClearLines();
    FileStoredSettings s(file_, log_);
    EXPECT_EQ(s.HasKey("CurrentLevelNumber"), c.kept);
    if (c.kept) {
      EXPECT_EQ(s.GetInt("CurrentLevelNumber"), c.value);
    }
    EXPECT_EQ(s.GetInt("A"), 1);
    const auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u) << "one warning for the mended or dropped value";
    EXPECT_NE(problems[0].find(c.kept ? "as the integer" : "dropped"), std::string::npos) << problems[0];
    // All these texts are valid JSON, so the trouble is in one value and the file stays where it
    // is.
    EXPECT_FALSE(fs::exists(fs::path(file_) += ".damaged-1"));
  }
}

// A damaged value costs only itself: a player at level 40 with one bad reward value keeps
// the level, and the warning names the key that was dropped.
TEST_F(FileStoredSettingsTest, DamagedValuesAreDroppedAndTheRestKept) {
  // These files parse, unlike those set aside whole. 1e300 fits a double but not a float, so only
  // that value is dropped, whereas the 1e999 further up is refused by the parser itself.
  // 4294967296 is 2 to the 32nd and would turn into 0 if it were cut to 32 bits instead of being
  // refused.
  const struct {
    const char* name;
    std::string bytes;    // "CurrentLevelNumber" 40 stands beside the damage, "Volume" 0.5 too unless noted
    bool volumeKept;      // false where the damage takes "Volume"'s whole member
    const char* dropped;  // must appear in the one warning
  } cases[] = {
      {"string int", R"({"ints":{"ProgressIndex":"3","CurrentLevelNumber":40},"floats":{"Volume":0.5}})", true,
       R"(dropped "ints"."ProgressIndex" must be a 32-bit integer, found "3")"},
      {"fractional int", R"({"ints":{"ProgressIndex":1.5,"CurrentLevelNumber":40},"floats":{"Volume":0.5}})", true,
       R"("ints"."ProgressIndex" must be a 32-bit integer, found 1.5)"},
      {"int out of range", R"({"ints":{"CurrentLevelNumber":40,"ProgressIndex":4294967296},"floats":{"Volume":0.5}})",
       true, R"("ints"."ProgressIndex" must be a 32-bit integer, found 4294967296)"},
      {"boolean float", R"({"ints":{"CurrentLevelNumber":40},"floats":{"CollectProgress":true,"Volume":0.5}})", true,
       R"("floats"."CollectProgress" must be a finite number, found true)"},
      {"null float", R"({"ints":{"CurrentLevelNumber":40},"floats":{"Volume":0.5,"CollectProgress":null}})", true,
       R"("floats"."CollectProgress" must be a finite number, found null)"},
      {"float out of range", R"({"ints":{"CurrentLevelNumber":40},"floats":{"CollectProgress":1e300,"Volume":0.5}})",
       true, R"("floats"."CollectProgress" must be a finite number)"},
      {"member not an object", R"({"ints":{"CurrentLevelNumber":40},"floats":[0.5]})", false,
       R"(dropped "floats" must be an object, found [0.5])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempFolder folder;
    const fs::path file = folder.Path() / kSettingsFileName;
    WriteBytes(file, c.bytes);
    log_.ClearLines();

    FileStoredSettings s(file, log_);
    // The default of 1 differs from the stored 40, so a lost level cannot pass for a kept one.
    EXPECT_EQ(s.GetInt("CurrentLevelNumber", 1), 40);
    EXPECT_EQ(s.HasKey("Volume"), c.volumeKept);
    if (c.volumeKept) {
      EXPECT_EQ(s.GetFloat("Volume"), 0.5f);
    }
    EXPECT_FALSE(s.HasKey("ProgressIndex"));
    EXPECT_FALSE(s.HasKey("CollectProgress"));
    EXPECT_FALSE(fs::exists(fs::path(file) += ".damaged-1")) << "a file that is a JSON object is not set aside";

    const auto problems = Problems();
    // Exactly one line, so the damage is not reported twice and the healthy values draw no warning
    // of their own.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].starts_with("[WARN] Storage: ")) << problems[0];
    EXPECT_NE(problems[0].find(file.string() + "'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.dropped), std::string::npos) << problems[0];

    s.SetInt("CurrentLevelNumber", 41);
    // The whole map is compared, so a damaged key that crept back in, even with a default value,
    // would show.
    EXPECT_EQ(ReadStored(file).ints, (std::map<std::string, int, std::less<>>{{"CurrentLevelNumber", 41}}))
        << "the next write leaves the damaged value out";
  }
}

TEST_F(FileStoredSettingsTest, EarlierAsideFilesAreNeverOverwritten) {
  // Three kinds of unusable file. The last two are valid JSON but not objects, and are set aside
  // like the broken text.
  const std::vector<std::string> damaged = {"first damage", "[\"second\"]", "7"};
  for (const auto& bytes : damaged) {
    WriteBytes(file_, bytes);
    // Nothing can be kept from these, so the store moves the file away and writes none. The next
    // round puts a new damaged file at the free path.
    FileStoredSettings s(file_, log_);
  }
  // The number goes up with each file set aside: the first damage is in .damaged-1 and the third
  // in .damaged-3.
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    const fs::path aside = fs::path(file_) += ".damaged-" + std::to_string(i + 1);
    EXPECT_EQ(ReadBytes(aside), damaged[i]) << aside;
  }
}

// Only what a write that never finished leaves behind is removed: the temporary file of a
// writer still running is its own.
TEST_F(FileStoredSettingsTest, AbandonedTempFilesAreRemovedAndLiveWritersKeepTheirs) {
  // Gets a process id that belongs to no running process: the child ends at once and is then
  // reaped.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  // _exit skips the exit handlers and buffered output the child has copied from the test program,
  // which exit would run and flush a second time.
  if (gone == 0) ::_exit(0);
  // Until it is waited for, an ended child still holds its id as a zombie and would look alive to
  // a check by id.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const auto aged = [](const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    return path;
  };
  const std::string name(kSettingsFileName);
  // A name with a process id is judged by that process alone: gone means removed even when fresh,
  // alive means kept even when old. Only the bare .tmp name, which tells of no owner, is judged by
  // age. A name whose id is not a number is left alone, and so is a temporary file that belongs to
  // another settings file.
  const struct {
    std::string file;
    bool removed;
    bool old;
  } cases[] = {
      {name + ".tmp-" + std::to_string(gone) + "-0", true, false},
      {name + ".tmp-" + std::to_string(gone) + "-17", true, false},
      {name + ".tmp-" + std::to_string(::getpid()) + "-3", false, false},  // a store of this very process
      {name + ".tmp-1-0", false, true},                                    // a live process, however old
      {name + ".tmp", true, true},                                         // the old shared name, abandoned
      {name + ".tmp", false, false},                                       // the old shared name, fresh
      {name + ".tmp-x-1", false, true},
      {"other.json.tmp-" + std::to_string(gone) + "-0", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + (c.old ? " (old)" : ""));
    Testing::TempFolder folder;
    const fs::path file = folder.Path() / kSettingsFileName;
    WriteBytes(file, R"({"ints":{"CurrentLevelNumber":5}})");
    // Half a document, as an interrupted write would leave it. It must not be read in place of the
    // real file, which still gives level 5.
    WriteBytes(folder.Path() / c.file, R"({"ints":{"CurrentLevelNu)");
    if (c.old) aged(folder.Path() / c.file);
    log_.ClearLines();
    FileStoredSettings s(file, log_);
    EXPECT_EQ(s.GetInt("CurrentLevelNumber"), 5);
    EXPECT_EQ(fs::exists(folder.Path() / c.file), !c.removed);
    // Clearing up is routine work: neither a removed file nor one left in place may be reported as
    // a warning.
    EXPECT_TRUE(Problems().empty()) << Problems().front();
  }
}

// A program that rewrites the file in place shows a reader half a file for a moment: that
// is a file being written, not a damaged one, and it is read once it is whole.
TEST_F(FileStoredSettingsTest, FileBeingRewrittenInPlaceIsReadWhenWhole) {
  const std::string whole = R"({"ints":{"CurrentLevelNumber":9,"ProgressIndex":2}})";
  // The first 20 bytes end inside the key "CurrentLevelNumber", so the file does not parse when
  // the store first looks.
  WriteBytes(file_, whole.substr(0, 20));
  std::thread writer([&] {
    // Writes 21, 29, 37 and then 45 of the 51 bytes, with 5 ms before each. None of these parses,
    // so the file stays partial for at least 20 ms after the thread starts.
    for (std::size_t size = 21; size <= whole.size(); size += 8) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      WriteBytes(file_, whole.substr(0, std::min(size, whole.size())));
    }
    // The loop stops short of the full length, so this write is the one that makes the file whole.
    WriteBytes(file_, whole);
  });
  // Runs against the writer thread, so the constructor has to look again for a while before it may
  // call the file damaged.
  FileStoredSettings s(file_, log_);
  writer.join();
  EXPECT_EQ(s.GetInt("CurrentLevelNumber"), 9);
  EXPECT_EQ(s.GetInt("ProgressIndex"), 2);
  EXPECT_FALSE(fs::exists(fs::path(file_) += ".damaged-1"));
  EXPECT_TRUE(Problems().empty()) << Problems().front();
}

// Two processes writing one file at once, as two windows of the game do, while a third keeps
// opening it: every open finds a whole file, nothing is set aside and no write fails.
TEST_F(FileStoredSettingsTest, ConcurrentWritersNeverTearTheFileForAReader) {
  {
    FileStoredSettings s(file_, log_);
    // Each writer loads this level when it opens the file and carries it along in every write, so
    // a reader must find it whichever writer wrote last.
    s.SetInt("CurrentLevelNumber", 8);
  }
  constexpr int kWrites = 400;
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child judges itself by its own log, since lines captured in a forked process do not
      // reach the parent.
      Log own;
      own.SetCapture(true);
      FileStoredSettings s(file_, own);
      const std::string key = "Writer" + std::to_string(w);
      for (int i = 1; i <= kWrites; ++i) {
        // Two changes a round, so each writer makes 800 writes while the parent keeps reading.
        s.SetInt(key, i);
        s.SetFloat(key, static_cast<float>(i) * 0.5f);
      }
      // A failed expectation in the child would be lost on the parent, so the exit status carries
      // the verdict: 0 only if no problem was logged and no write is still pending.
      bool quiet = true;
      for (const auto& line : own.Lines()) quiet = quiet && !line.starts_with("[WARN]") && !line.starts_with("[ERROR]");
      ::_exit(quiet && !s.WritePending() ? 0 : 1);
    }
    writers.push_back(child);
  }
  int opens = 0;
  std::vector<int> statuses(writers.size(), -1);
  // Polls without blocking, so the parent can go on opening the file in between. It turns false
  // once every writer has been reaped.
  const auto running = [&] {
    bool any = false;
    for (std::size_t w = 0; w < writers.size(); ++w)
      if (statuses[w] == -1) {
        int status = 0;
        // waitpid gives 0 while the child runs. A child already reaped must not be asked for
        // again: the call would fail, count as still running, and the loop would never end. The -1
        // in statuses guards against that.
        if (::waitpid(writers[w], &status, WNOHANG) == writers[w]) {
          statuses[w] = status;
        } else {
          any = true;
        }
      }
    return any;
  };
  while (running()) {
    ++opens;
    log_.ClearLines();
    FileStoredSettings reader(file_, log_);
    // ASSERT stops at the first bad open, and the open's number in the message tells how far the
    // run had come.
    ASSERT_TRUE(Problems().empty()) << "open " << opens << ": " << Problems().front();
    ASSERT_EQ(reader.GetInt("CurrentLevelNumber"), 8) << "open " << opens;
  }
  for (const int status : statuses)
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer logged a problem or lost a write";
  // The last rename carries that writer's final values; the other's may be older but whole.
  const StoredValues last = ReadStored(file_);
  // Each store writes all the values it holds, its own and those it loaded, so the last write is
  // sure to hold at least the key of the writer that made it.
  EXPECT_TRUE(last.ints.count("Writer0") || last.ints.count("Writer1"));
  for (const auto& entry : fs::directory_iterator(folder_.Path()))
    EXPECT_EQ(entry.path(), file_) << "left behind: " << entry.path();
  // Shows that the reader really ran beside the writers. With a single open the checks above would
  // say little.
  EXPECT_GT(opens, 1);
}

TEST_F(FileStoredSettingsTest, FailedWritesAreLoggedAndRetriedWithValuesKept) {
  // Each case blocks the write in a different place: the folder cannot be made, or the temporary
  // file cannot be opened.
  const struct {
    const char* name;
    // Makes writing fail for the file at the given place (the folder, or the store's temporary
    // file when atTemp); returns the path the error must name.
    std::function<fs::path(const fs::path& place)> block;
    std::function<void(const fs::path& place)> unblock;
    fs::path fileInFolder;
    bool atTemp = false;
  } cases[] = {
      {"folder cannot be created under a regular file",
       [](const fs::path& folder) {
         WriteBytes(folder / "blocker", "a file, not a folder");
         return folder / "blocker" / "sub";
       },
       [](const fs::path& folder) { fs::remove(folder / "blocker"); }, fs::path("blocker") / "sub" / kSettingsFileName},
      {"temp file name taken by a folder",
       [](const fs::path& temp) {
         // The folder is given something inside, so it cannot be cleared away as easily as a
         // leftover file or an empty folder.
         fs::create_directories(temp / "keep");
         return temp;
       },
       [](const fs::path& temp) { fs::remove_all(temp); }, fs::path(kSettingsFileName), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempFolder folder;
    const fs::path file = folder.Path() / c.fileInFolder;
    log_.ClearLines();
    // Made before the block is put in place, because the temporary name belongs to this very store
    // and can only be asked of it.
    FileStoredSettings s(file, log_);
    const fs::path place = c.atTemp ? s.TempFile() : folder.Path();
    const fs::path named = c.block(place);

    ASSERT_NO_THROW({
      s.SetInt("CurrentLevelNumber", 3);
      s.SetFloat("CollectProgress", 0.5f);
    });
    EXPECT_EQ(s.GetInt("CurrentLevelNumber"), 3);
    EXPECT_EQ(s.GetFloat("CollectProgress"), 0.5f);
    // The setters neither throw nor lose the value. The store remembers that the file is behind.
    EXPECT_TRUE(s.WritePending());
    const auto problems = Problems();
    ASSERT_FALSE(problems.empty());
    EXPECT_TRUE(problems[0].starts_with("[ERROR] Storage: ")) << problems[0];
    // The message must name the path that stands in the way, not just the settings file, so that
    // the cause can be found.
    EXPECT_NE(problems[0].find(named.string()), std::string::npos) << problems[0];
    EXPECT_FALSE(fs::exists(file));

    c.unblock(place);
    // Storing an unchanged value still retries the pending write, which carries every value.
    s.SetInt("CurrentLevelNumber", 3);
    EXPECT_FALSE(s.WritePending());
    const StoredValues stored = ReadStored(file);
    // Both changes failed earlier, yet a single write brings the file up to date, because a write
    // carries the full set and not just the last change.
    EXPECT_EQ(stored, s.Values());
    EXPECT_EQ(stored.floats.at("CollectProgress"), 0.5f);
  }
}

TEST_F(FileStoredSettingsTest, UnreadableFileIsLeftAloneAndRunKeepsValuesInMemory) {
  // A folder where the file should be: it exists but cannot be read as settings.
  fs::create_directories(file_ / "inside");
  FileStoredSettings s(file_, log_);
  // Set while loading, before any change is made. It differs from a pending write, which a later
  // change tries again.
  EXPECT_FALSE(s.WritesThrough());
  const auto problems = Problems();
  // Taken before the change below, so it counts only what the failed load reported: one error that
  // names the path.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("[ERROR] Storage: ")) << problems[0];
  EXPECT_NE(problems[0].find(file_.string()), std::string::npos) << problems[0];

  s.SetInt("CurrentLevelNumber", 8);
  EXPECT_EQ(s.GetInt("CurrentLevelNumber"), 8);
  EXPECT_TRUE(fs::is_directory(file_ / "inside")) << "what could not be read is never replaced";
  // Not set aside either: moving away something that was never read could hide data the store
  // knows nothing about.
  EXPECT_FALSE(fs::exists(folder_.Path() / "prefs.json.damaged-1"));
}

TEST_F(FileStoredSettingsTest, RefusedFloatIsLoggedAndFileStaysValid) {
  FileStoredSettings s(file_, log_);
  s.SetFloat("CollectProgress", 0.25f);
  // JSON has no way to write NaN, so storing it would leave a file that cannot be read back. The
  // value is refused with one logged line, and the 0.25 written before stays in the file.
  s.SetFloat("CollectProgress", NAN);
  const auto problems = Problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("CollectProgress"), std::string::npos) << problems[0];
  EXPECT_EQ(ReadStored(file_).floats.at("CollectProgress"), 0.25f);
}

// A writer killed at any instant must leave the previous or the next complete file, never a
// broken one and never an older one than it already replaced.
TEST_F(FileStoredSettingsTest, KilledWriterNeverLeavesABrokenOrOlderFile) {
  {
    // Gives the first round a complete file to start from. Counter is missing and counts as 0, and
    // Fill is 0, so the relation checked below holds even if the first child is killed before it
    // writes.
    FileStoredSettings s(file_, log_);
    s.SetInt("Seed", 7);
    s.SetFloat("Fill", 0.f);
  }
  Random delays(2024);
  int lastCounter = 0;
  // All rounds share one file, and each child goes on from the counter the last one left, so an
  // older file put back in place would show as a drop.
  for (int round = 0; round < 50; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child has its own log with a sink that does nothing, so its lines do not mix with the
      // test's output.
      Log quiet;
      quiet.SetSink([](LogLevel, std::string_view, std::string_view) {});
      FileStoredSettings s(file_, quiet);
      // Fill runs one step ahead of Counter, so every complete file has Fill = Counter / 4
      // or (Counter + 1) / 4, whichever write the kill fell after.
      for (int counter = s.GetInt("Counter");;) {
        // With Counter at 4 this writes Fill 1.25, which is (4 + 1) / 4. Then Counter becomes 5
        // and the same 1.25 is 5 / 4. A kill between the two writes leaves the first pair, a kill
        // after them the second.
        s.SetFloat("Fill", static_cast<float>(counter + 1) * 0.25f);
        ++counter;
        s.SetInt("Counter", counter);
      }
    }
    ::usleep(static_cast<useconds_t>(delays.Range(500, 15000)));
    // SIGKILL cannot be caught, so the child gets no chance to finish a write or clear up. The
    // delay of 0.5 to 15 ms lets it strike at different points.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // The child must be gone before the file is read. Reaping it also frees its process id, so the
    // next store can tell that its temporary file is abandoned.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own";

    SCOPED_TRACE("round " + std::to_string(round));
    const StoredValues stored = ReadStored(file_);
    ASSERT_EQ(stored.ints.count("Seed"), 1u);
    EXPECT_EQ(stored.ints.at("Seed"), 7);
    // Counter is absent as long as no child has lived to its second write.
    const int counter = stored.ints.count("Counter") ? stored.ints.at("Counter") : 0;
    EXPECT_GE(counter, lastCounter) << "a newer file was replaced by an older one";
    const float fill = stored.floats.at("Fill");
    // Exact comparison is fine here: multiples of a quarter of this size have no rounding error in
    // a float.
    EXPECT_TRUE(fill == static_cast<float>(counter) * 0.25f || fill == static_cast<float>(counter + 1) * 0.25f)
        << fill << " with counter " << counter;
    lastCounter = counter;
  }
  EXPECT_GT(lastCounter, 0) << "the writers never got to write; the test proved nothing";

  log_.ClearLines();
  // Opens the folder just as the last kill left it. It must load without a warning and with the
  // same counter the raw file showed.
  FileStoredSettings survivor(file_, log_);
  EXPECT_EQ(survivor.GetInt("Counter"), lastCounter);
  EXPECT_TRUE(Problems().empty()) << Problems().front();
  EXPECT_FALSE(fs::exists(fs::path(file_) += ".damaged-1"));
}

}  // namespace
}  // namespace Engine
