/*
 * Checks the trace sink, which writes each JSON record as one line to a file or to stdout, or
 * keeps it in memory when built without a path. The file tests work in a folder of their own and
 * read the result back through ReadLines; the others look at Records, captured stdout or the
 * static helpers. The same sample records go through the file and the memory sink. Later tests
 * cover filtering by category and the cleaning of values that JSON cannot hold.
 */
#include "engine/trace/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace Engine {
namespace {

using nlohmann::json;

// Splits at line breaks, so a record written with a raw line break would come back as two entries.
// A file that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

class TraceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test runs that overlap out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("trace_test_" + std::to_string(::getpid()) + "_" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by an interrupted run could have this name;
    // removing a missing one is no error.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

// The second record needs escaping for its line break and quotes, and the empty object must still
// produce a line, "{}".
const std::vector<json>& SampleRecords() {
  static const std::vector<json> records = {
      {{"signal", "RaceStartSignal"}, {"frame", 12}, {"time", 0.25}},
      {{"signal", "PlayerChangedPlaceSignal"}, {"props", {{"Place", 2}}}, {"text", "line\nbreak \"quoted\""}},
      json::object(),
  };
  return records;
}

TEST_F(TraceFileTest, LinesAreCompactCompleteAndReadableWhileOpen) {
  const auto path = folder_ / "trace.jsonl";
  TraceSink sink(path);
  ASSERT_TRUE(sink.IsOpen()) << sink.Error();
  EXPECT_TRUE(sink.Error().empty());
  for (const auto& record : SampleRecords()) {
    sink.Write(record);
  }
  // Read before the sink closes: each line must already be flushed.
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), SampleRecords().size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(json::parse(lines[i]), SampleRecords()[i]);
    // Comparing with dump() also pins the spacing and the sorted keys: the first line is
    // {"frame":12,"signal":"RaceStartSignal","time":0.25}.
    EXPECT_EQ(lines[i], SampleRecords()[i].dump()) << "one compact object per line";
  }
  EXPECT_TRUE(sink.Records().empty()) << "a file sink keeps nothing in memory";
}

TEST_F(TraceFileTest, UnopenableFileIsReportedNotThrown) {
  const std::filesystem::path paths[] = {
      folder_ / "missing-folder" / "trace.jsonl",
      folder_,  // a folder cannot be opened as a file
  };
  for (const auto& path : paths) {
    TraceSink sink(path);
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_NE(sink.Error().find(path.string()), std::string::npos) << sink.Error();
    // Writing to a sink that failed to open must do nothing, not fall back to keeping records in
    // memory.
    sink.Write({{"ignored", true}});
    EXPECT_TRUE(sink.Records().empty());
  }
}

TEST(TraceSinkTest, DashWritesToStdout) {
  testing::internal::CaptureStdout();
  {
    // The inner scope destroys the sink before the output is collected, so the check does not
    // depend on when it flushes.
    TraceSink sink("-");
    ASSERT_TRUE(sink.IsOpen());
    sink.Write({{"a", 1}});
    sink.Write({{"b", "two"}});
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\"a\":1}\n{\"b\":\"two\"}\n");
}

TEST(TraceSinkTest, InMemoryKeepsRecordsInOrder) {
  TraceSink sink;
  EXPECT_TRUE(sink.IsOpen());
  for (const auto& record : SampleRecords()) {
    sink.Write(record);
  }
  EXPECT_EQ(sink.Records(), SampleRecords());
}

// An empty set means no filter, so all five frames stay. The row marked "custom" has no known
// category and is reached through "other", while "music" matches no row and leaves nothing.
TEST(TraceSinkTest, KeepOnlyWritesJustTheChosenCategories) {
  const std::vector<json> rows = {
      {{"frame", 1}, {"signal", "RaceStartSignal"}, {"data", json::object()}},
      {{"frame", 2}, {"haptics", "DefaultPulse"}, {"milliseconds", 30}},
      {{"frame", 3}, {"sound", "go"}},
      {{"frame", 4}, {"sdk", "Analytics"}, {"call", "event"}},
      {{"frame", 5}, {"custom", 1}},
  };
  const struct {
    std::set<std::string, std::less<>> keep;
    std::vector<int> frames;
  } cases[] = {
      {{}, {1, 2, 3, 4, 5}}, {{"signal"}, {1}}, {{"signal", "sound"}, {1, 3}}, {{"other"}, {5}}, {{"music"}, {}},
  };
  for (const auto& c : cases) {
    TraceSink sink;
    sink.KeepOnly(c.keep);
    for (const auto& row : rows) sink.Write(row);
    std::vector<int> frames;
    for (const auto& row : sink.Records()) frames.push_back(row["frame"].get<int>());
    EXPECT_EQ(frames, c.frames) << json(std::vector<std::string>(c.keep.begin(), c.keep.end())).dump();
  }
}

// Keys such as "frame" and "time" do not mark a category. A value that is not an object must give
// "other" too, not throw.
TEST(TraceSinkTest, CategoryIsTheFirstKnownMarkingKey) {
  EXPECT_EQ(TraceSink::CategoryOf({{"frame", 1}, {"time", 0.5}, {"sound", "lap"}}), "sound");
  EXPECT_EQ(TraceSink::CategoryOf({{"frame", 1}, {"page", "shown"}}), "page");
  EXPECT_EQ(TraceSink::CategoryOf({{"frame", 1}}), "other");
  EXPECT_EQ(TraceSink::CategoryOf(json::array()), "other");
}

// JSON has no NaN or infinity, so they become null at any depth shown here. The byte 0xff never
// occurs in valid UTF-8, and dump() throws on it by default; it must come out as the replacement
// character, bytes ef bf bd.
TEST(TraceSinkTest, NonFiniteNumbersBecomeNullAndBadUtf8IsReplaced) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    json record;
    json expected;
  } cases[] = {
      {{{"speed", nan}}, {{"speed", nullptr}}},
      {{{"speed", inf}, {"other", -inf}, {"ok", 1.5}}, {{"speed", nullptr}, {"other", nullptr}, {"ok", 1.5}}},
      {{{"nested", {{"list", {1.0, nan, 3.0}}}}}, {{"nested", {{"list", {1.0, nullptr, 3.0}}}}}},
      {{{"name", std::string("car\xff")}}, {{"name", "car\xef\xbf\xbd"}}},
  };
  TraceSink sink;
  for (const auto& c : cases) {
    const std::string line = TraceSink::Line(c.record);
    ASSERT_NO_THROW(EXPECT_EQ(json::parse(line), c.expected)) << line;
    sink.Write(c.record);
    // The sink is shared by the cases, so back() is the record just written. Memory holds the
    // cleaned values, the same as parsing the line would give.
    EXPECT_EQ(sink.Records().back(), c.expected);
  }
}

TEST_F(TraceFileTest, NonFiniteNumbersInFileParse) {
  const auto path = folder_ / "trace.jsonl";
  {
    TraceSink sink(path);
    sink.Write({{"speed", std::numeric_limits<float>::quiet_NaN()}, {"frame", 3}});
  }
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(json::parse(lines[0]), (json{{"speed", nullptr}, {"frame", 3}}));
}

}  // namespace
}  // namespace Engine
