/*
 * Exercises two record stores, one that keeps each record as a .json file in a folder and one that
 * keeps records in memory, along with the rule for names they accept. The file tests share a
 * fixture with a fresh folder and a log whose captured lines can be searched. They act through the
 * store and then look at the folder directly, which also pins the file names it uses. Both stores
 * are held to the same answers for bad names, set-aside records, sorted listing and repeated
 * removal.
 */
#include "engine/storage/record_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "temp_folder.h"

namespace Engine::RecordStoreTests {
namespace {

namespace fs = std::filesystem;

// The length limit is inclusive: 64 characters pass and 65 fail. A dot is refused, so a name can
// neither climb out of the folder nor bring its own extension. The last case gives its length, 3,
// because a plain literal would end at the zero byte and test only "a".
TEST(RecordStore, OnlyPlainWordsNameARecord) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"Level1Scene", true}, {"Daily-2027-01-02", true},
      {"a_b", true},         {std::string(64, 'x'), true},
      {"", false},           {std::string(65, 'x'), false},
      {"../prefs", false},   {"a/b", false},
      {".", false},          {"a.json", false},
      {"a b", false},        {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordStore::IsPlainName(c.name), c.plain) << c.name;
}

class FileRecordStoreTest : public testing::Test {
 protected:
  void SetUp() override { log_.SetCapture(true); }
  // Matches part of a line, so the rest of the message can change without breaking a test.
  bool Logged(const std::string& part) const {
    for (const auto& line : log_.Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Stores are locals of the test bodies, so they are gone before the log and the folder are
  // destroyed.
  Testing::TempFolder folder_;
  Log log_;
};

TEST_F(FileRecordStoreTest, WritesReadsAndReplacesRecordsInItsFolder) {
  FileRecordStore store(folder_.Path() / "records", log_);
  EXPECT_FALSE(store.Read("Track"));
  ASSERT_TRUE(store.Write("Track", "first"));  // makes the folder
  ASSERT_TRUE(store.Write("Track", "second"));
  EXPECT_EQ(store.Read("Track"), "second");
  EXPECT_TRUE(fs::is_regular_file(folder_.Path() / "records" / "Track.json"));
  // Nothing is left beside the record: every temporary file was renamed over it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path() / "records"), fs::directory_iterator()), 1);

  // Joined without a check, this name would lead out of "records" to Track.json one level up, the
  // path looked at next.
  EXPECT_FALSE(store.Write("../Track", "out"));
  EXPECT_FALSE(fs::exists(folder_.Path() / "Track.json"));
}

TEST_F(FileRecordStoreTest, SetAsideKeepsTheDamagedTextOutOfTheWay) {
  FileRecordStore store(folder_.Path(), log_);
  ASSERT_TRUE(store.Write("Track", "damaged"));
  store.SetAside("Track");
  EXPECT_FALSE(store.Read("Track"));
  EXPECT_TRUE(fs::exists(folder_.Path() / "Track.json.damaged"));
}

TEST_F(FileRecordStoreTest, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
  FileRecordStore store(folder_.Path(), log_);
  fs::create_directory(folder_.Path() / "Folder.json");
  EXPECT_FALSE(store.Write("Folder", "text"));
  EXPECT_TRUE(fs::is_directory(folder_.Path() / "Folder.json"));
  EXPECT_FALSE(store.Read("Folder"));
  // A pipe would block a reader that opened it for ever.
  ASSERT_EQ(::mkfifo((folder_.Path() / "Pipe.json").c_str(), 0600), 0);
  EXPECT_FALSE(store.Read("Pipe"));
  EXPECT_TRUE(Logged("not a regular file"));
  // A link is followed to what it names: a device stays a device, a record file takes the text.
  fs::create_symlink("/dev/null", folder_.Path() / "Device.json");
  EXPECT_FALSE(store.Write("Device", "text"));
  EXPECT_TRUE(fs::is_character_file(folder_.Path() / "Device.json"));
  Testing::WriteBytes(folder_.Path() / "kept.txt", "old");
  // A relative link target is resolved from the link's own folder, so this names the kept.txt
  // written above.
  fs::create_symlink("kept.txt", folder_.Path() / "Linked.json");
  EXPECT_TRUE(store.Write("Linked", "text"));
  // Renaming a temporary file over the link itself would turn it into a plain file and leave
  // kept.txt at "old".
  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "Linked.json"));
  EXPECT_EQ(Testing::ReadBytes(folder_.Path() / "kept.txt"), "text");
}

// The writers use separate store objects, so a lock held inside one object could not keep them
// apart. The texts differ in letter and length, so a mixed or cut-off read matches neither.
TEST_F(FileRecordStoreTest, TwoWritersNeverTearARecord) {
  FileRecordStore first(folder_.Path(), log_), second(folder_.Path(), log_);
  const std::string a(20000, 'a'), b(30000, 'b');
  std::thread one([&] {
    for (int i = 0; i < 50; ++i) first.Write("Track", a);
  });
  std::thread two([&] {
    for (int i = 0; i < 50; ++i) second.Write("Track", b);
  });
  for (int i = 0; i < 200; ++i) {
    const auto text = first.Read("Track");
    // A read may come before the first write, so no text is accepted here; after both threads are
    // joined a record must exist.
    if (text) {
      EXPECT_TRUE(*text == a || *text == b) << text->size();
    }
  }
  one.join();
  two.join();
  const auto text = first.Read("Track");
  ASSERT_TRUE(text);
  EXPECT_TRUE(*text == a || *text == b);
  // The threads drop the result of Write, so a failed save would show only in the log.
  EXPECT_FALSE(Logged("cannot save"));
}

TEST_F(FileRecordStoreTest, DeleteAllRemovesOnlyRecords) {
  FileRecordStore store(folder_.Path(), log_);
  store.Write("One", "1");
  store.Write("Two", "2");
  Testing::WriteBytes(folder_.Path() / "notes.txt", "kept");
  store.DeleteAll();
  EXPECT_FALSE(store.Read("One"));
  EXPECT_FALSE(store.Read("Two"));
  EXPECT_TRUE(fs::exists(folder_.Path() / "notes.txt"));
}

TEST_F(FileRecordStoreTest, ListsAndRemovesOnlyRecords) {
  FileRecordStore store(folder_.Path() / "records", log_);
  EXPECT_TRUE(store.List().empty()) << "no folder yet";
  ASSERT_TRUE(store.Write("Two", "2"));
  ASSERT_TRUE(store.Write("One", "1"));
  ASSERT_TRUE(store.Write("Damaged", "x"));
  store.SetAside("Damaged");
  const fs::path dir = folder_.Path() / "records";
  Testing::WriteBytes(dir / "notes.txt", "kept");
  Testing::WriteBytes(dir / "bad name.json", "kept");
  Testing::WriteBytes(dir / "One.json.tmp-1-1", "a write cut short");
  fs::create_directory(dir / "Folder.json");
  Testing::WriteBytes(folder_.Path() / "target.txt", "kept");
  // A link to a regular file counts as a record, while the folder named Folder.json does not.
  fs::create_symlink(folder_.Path() / "target.txt", dir / "Linked.json");
  // Sorted by name, whatever order the records were written in.
  EXPECT_EQ(store.List(), (std::vector<std::string>{"Linked", "One", "Two"}));

  EXPECT_TRUE(store.Remove("One"));
  EXPECT_TRUE(store.Remove("One")) << "a record that is not there is removed already";
  EXPECT_TRUE(store.Remove("Linked"));
  EXPECT_TRUE(fs::exists(folder_.Path() / "target.txt")) << "removing a linked record removes the link only";
  // False means something is still there: a missing record gives true, but a folder is not
  // removed.
  EXPECT_FALSE(store.Remove("Folder"));
  EXPECT_TRUE(Logged("cannot remove"));
  EXPECT_FALSE(store.Remove("../target"));
  EXPECT_EQ(store.List(), (std::vector<std::string>{"Two"}));
  EXPECT_EQ(store.Read("Two"), "2");
  for (const char* kept : {"notes.txt", "bad name.json", "One.json.tmp-1-1", "Folder.json", "Damaged.json.damaged"})
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
}

TEST(MemoryRecordStore, KeepsWhatWasSetAside) {
  MemoryRecordStore store;
  EXPECT_FALSE(store.Write("a/b", "x"));
  ASSERT_TRUE(store.Write("Track", "text"));
  store.SetAside("Track");
  EXPECT_FALSE(store.Read("Track"));
  // at() throws if the name is absent, so a lost text fails the test.
  EXPECT_EQ(store.SetAsideRecords().at("Track"), "text");
  EXPECT_TRUE(store.List().empty()) << "what was set aside is no record";
}

TEST(MemoryRecordStore, ListsAndRemovesRecords) {
  MemoryRecordStore store;
  ASSERT_TRUE(store.Write("B", "2"));
  ASSERT_TRUE(store.Write("A", "1"));
  EXPECT_EQ(store.List(), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(store.Remove("A"));
  EXPECT_TRUE(store.Remove("A"));
  EXPECT_FALSE(store.Remove("a/b"));
  EXPECT_EQ(store.List(), (std::vector<std::string>{"B"}));
}

}  // namespace
}  // namespace Engine::RecordStoreTests
