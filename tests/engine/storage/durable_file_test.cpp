// Replacing a file whole: what may be replaced, what is left beside it, and a writer's own
// temporary file.
#include "engine/storage/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace Engine::DurableFileTests {
namespace {

namespace fs = std::filesystem;
using Testing::ReadBytes;
using Testing::TempFolder;
using Testing::WriteBytes;

// The names in folder, sorted: a temporary file left behind shows here.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFileDurably, OnlyNothingOrARegularFileIsReplacedAndNothingIsLeftBesideIt) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path&)> make;  // makes what is at the path, returns the path
    const char* refusal;                            // a fragment of the reason; empty: replaced
    const char* written;                            // the file that then holds the new bytes
  };
  const Case cases[] = {
      {"nothing", [](const fs::path& d) { return d / "new.json"; }, "", "new.json"},
      {"a regular file",
       [](const fs::path& d) {
         WriteBytes(d / "old.json", "old");
         return d / "old.json";
       },
       "", "old.json"},
      {"a link to a regular file",
       [](const fs::path& d) {
         WriteBytes(d / "target.json", "old");
         fs::create_symlink("target.json", d / "link.json");
         return d / "link.json";
       },
       "", "target.json"},
      {"a link to nothing",
       [](const fs::path& d) {
         fs::create_symlink(d / "gone" / "x.json", d / "dangling.json");
         return d / "dangling.json";
       },
       "is a link to nothing", ""},
      {"a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "folder");
         return d / "folder";
       },
       "is a folder", ""},
      {"a pipe",  // opening it to write would block for ever
       [](const fs::path& d) {
         ::mkfifo((d / "pipe").c_str(), 0600);
         return d / "pipe";
       },
       "is not a regular file", ""},
      {"a link to a device",
       [](const fs::path& d) {
         fs::create_symlink("/dev/null", d / "null");
         return d / "null";
       },
       "is not a regular file", ""},
      {"a file in a missing folder", [](const fs::path& d) { return d / "no" / "run.json"; }, "the folder ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path path = c.make(folder.Path());
    const std::vector<std::string> before = Names(folder.Path());
    const fs::file_type kind = fs::symlink_status(path).type();
    const auto failure = ReplaceFileDurably(path, "new");
    if (*c.refusal != '\0') {
      ASSERT_TRUE(failure);
      EXPECT_NE(failure->find(c.refusal), std::string::npos) << *failure;
      EXPECT_EQ(fs::symlink_status(path).type(), kind) << "left as it was";
      EXPECT_EQ(Names(folder.Path()), before);
      continue;
    }
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(ReadBytes(folder.Path() / c.written), "new");
    std::vector<std::string> after = before;
    if (after.empty()) after.push_back(path.filename().string());
    EXPECT_EQ(Names(folder.Path()), after);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(ReplaceFileDurably, AReplacedFileKeepsItsPermissions) {
  TempFolder folder;
  const fs::path file = folder.Path() / "private.json";
  WriteBytes(file, "old");
  ::chmod(file.c_str(), 0600);
  ASSERT_FALSE(ReplaceFileDurably(file, "new"));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A writer that keeps one temporary name (a store) writes through it: a file a failed write
// left under that name is taken over, something else there fails the write and is named.
TEST(ReplaceFileDurably, AWritersOwnTemporaryFileIsTakenOverOrNamedWhenBlocked) {
  TempFolder folder;
  const fs::path file = folder.Path() / "prefs.json";
  const fs::path temp = TemporaryFileFor(file);
  EXPECT_EQ(temp.parent_path(), file.parent_path());
  EXPECT_NE(TemporaryFileFor(file), temp) << "every name is given out once";

  WriteBytes(temp, "left by a write that failed");
  ASSERT_FALSE(ReplaceFileDurably(file, "first", temp));
  EXPECT_EQ(ReadBytes(file), "first");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"prefs.json"});

  fs::create_directories(temp / "inside");
  const auto failure = ReplaceFileDurably(file, "second", temp);
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find(temp.string()), std::string::npos) << *failure;
  EXPECT_EQ(ReadBytes(file), "first");
}

}  // namespace
}  // namespace Engine::DurableFileTests
