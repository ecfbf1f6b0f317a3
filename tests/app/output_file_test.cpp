// Output paths: what may be written over, what is refused before a run, and whole-file writes
// that leave the old file or the new one and nothing beside them.
#include "app/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Racer::OutputFileTests {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a folder of its own, named after the process id and the test, so that tests
// running side by side do not meet. It is cleared before use as well, in case an earlier run left
// one of the same name.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("racer_output_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The names in the folder, sorted: a temporary file left behind shows here.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // directory_iterator promises no order; sorting lets a test compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(OutputFileTest, OnlyNothingOrARegularFileIsWrittenOver) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path&)> make;  // makes what is at the path, returns the path
    const char* refusal;                            // a fragment of the reason; empty: accepted
  };
  const Case cases[] = {
      {"nothing", [](const fs::path& d) { return d / "new.json"; }, ""},
      {"a regular file",
       [](const fs::path& d) {
         std::ofstream(d / "old.json") << "old";
         return d / "old.json";
       },
       ""},
      {"a link to a regular file",
       [](const fs::path& d) {
         std::ofstream(d / "target.json") << "old";
         // A relative target is resolved from the folder of the link, not from the working
         // directory, so this points at the file made just above.
         fs::create_symlink("target.json", d / "link.json");
         return d / "link.json";
       },
       ""},
      {"a link to nothing",
       [](const fs::path& d) {
         // Creating a link does not check its target: here both the file and its folder are
         // missing.
         fs::create_symlink(d / "gone" / "x.json", d / "dangling.json");
         return d / "dangling.json";
       },
       "is a link to nothing"},
      {"a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "folder");
         return d / "folder";
       },
       "is a folder"},
      {"a pipe",
       [](const fs::path& d) {
         ::mkfifo((d / "pipe").c_str(), 0600);
         return d / "pipe";
       },
       "is not a regular file"},
      {"a link to a device",
       [](const fs::path& d) {
         // What the link leads to decides, not the link itself: the same kind of link to a regular
         // file is accepted above.
         fs::create_symlink("/dev/full", d / "full");
         return d / "full";
       },
       "is not a regular file"},
      {"a file in a missing folder", [](const fs::path& d) { return d / "no" / "such" / "run.json"; },
       "the folder " /* ... does not exist */},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The path is made once and checked for both ways of writing, so a check that created or
    // removed something there could upset the second answer.
    const fs::path path = c.make(dir_);
    for (OutputWrite how : {OutputWrite::InPlace, OutputWrite::Replaced}) {
      const std::optional<std::string> error = CheckOutputPath(path, how);
      if (*c.refusal == '\0') {
        EXPECT_FALSE(error) << *error;
        continue;
      }
      ASSERT_TRUE(error);
      // rfind with position 0 can match only at the start, which makes it a "begins with" test:
      // the error opens with the path as the caller gave it.
      EXPECT_EQ(error->rfind(path.string() + ": ", 0), 0u) << *error;
      EXPECT_NE(error->find(c.refusal), std::string::npos) << *error;
      EXPECT_EQ(error->find('\n'), std::string::npos) << *error;
    }
  }
}

TEST_F(OutputFileTest, AWholeFileReplacesTheTargetOfALinkAndLeavesNothingBesideIt) {
  // The temporary stream closes at the end of the statement, so the old text is in the file before
  // its mode is changed.
  std::ofstream(dir_ / "target.json") << "old";
  ::chmod((dir_ / "target.json").c_str(), 0600);
  fs::create_symlink("target.json", dir_ / "link.json");
  // The returned optional holds an error, so an empty one means that the write succeeded.
  ASSERT_FALSE(WriteWholeFile(dir_ / "link.json", "new"));
  // Renaming a new file onto the link's own path would turn the link into a regular file and leave
  // the target old. The link has to survive and its target has to change.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
  EXPECT_EQ(ReadFile(dir_ / "target.json"), "new");
  // The 0600 set above must carry over to the new contents, also when they arrive in a newly
  // created file.
  EXPECT_EQ(fs::status(dir_ / "target.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Empty contents still make a file: fresh.json has to show up in the list below.
  ASSERT_FALSE(WriteWholeFile(dir_ / "fresh.json", ""));
  EXPECT_EQ(Names(), (std::vector<std::string>{"fresh.json", "link.json", "target.json"}));
}

TEST_F(OutputFileTest, AWholeFileIsNeverWrittenOverAPipeOrAFolder) {
  // Without the pipe the loop would test a write to a free name, so the test stops if it cannot be
  // made.
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  // A pipe with no reader would block an open for writing for ever: refused at once instead.
  for (const char* name : {"pipe", "folder"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> error = WriteWholeFile(dir_ / name, "bytes");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind((dir_ / name).string() + ": ", 0), 0u) << *error;
  }
  // A rename can replace a pipe by a regular file without opening it, so the error alone is not
  // enough: both must still be what they were.
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "pipe"}));
}

}  // namespace
}  // namespace Racer::OutputFileTests
