/*
 * Runs one set of tests against the in-memory and the file-backed settings, so that code using
 * StoredSettings can take either. Each test calls the factory in its parameter and works only
 * through the base interface. Persistence and file damage play no part here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/storage/file_stored_settings.h"
#include "engine/storage/memory_stored_settings.h"
#include "temp_folder.h"

// The behaviour every StoredSettings shares, checked on each implementation.

namespace Engine {
namespace {

// The name becomes the suffix of the test names, so it must be unique and made of letters, digits
// or underscores.
struct Implementation {
  std::string name;
  std::function<std::unique_ptr<StoredSettings>(const std::filesystem::path& folder, Log& log)> make;
};

class StoredSettingsContract : public testing::TestWithParam<Implementation> {
 protected:
  void SetUp() override {
    log_.SetCapture(true);
    settings_ = GetParam().make(folder_.Path(), log_);
  }

  // settings_ is declared last and so destroyed first, while the log and folder handed to its
  // factory still exist.
  Testing::TempFolder folder_;
  Log log_;
  std::unique_ptr<StoredSettings> settings_;
};

TEST_P(StoredSettingsContract, AbsentKeysGiveTheDefault) {
  StoredSettings& s = *settings_;
  EXPECT_FALSE(s.HasKey("CurrentLevelNumber"));
  EXPECT_EQ(s.GetInt("CurrentLevelNumber"), 0);
  // A caller's default wins over the built-in 0, and asking must not store it.
  EXPECT_EQ(s.GetInt("CurrentLevelNumber", 1), 1);
  EXPECT_EQ(s.GetFloat("CollectProgress"), 0.f);
  EXPECT_EQ(s.GetFloat("CollectProgress", 0.75f), 0.75f);
}

// One key can hold an int and a float at once. HasKey is true if either is there, and DeleteKey
// removes both.
TEST_P(StoredSettingsContract, IntsAndFloatsAreSeparateUnderOneKey) {
  StoredSettings& s = *settings_;
  s.SetInt("Key", 3);
  EXPECT_TRUE(s.HasKey("Key"));
  EXPECT_EQ(s.GetInt("Key", 9), 3);
  EXPECT_EQ(s.GetFloat("Key", 9.f), 9.f) << "an int does not answer for a float";

  s.SetFloat("Key", 0.333f);
  EXPECT_EQ(s.GetFloat("Key"), 0.333f);
  EXPECT_EQ(s.GetInt("Key"), 3) << "setting the float leaves the int alone";

  s.SetInt("Key", -4);
  EXPECT_EQ(s.GetInt("Key"), -4);

  s.DeleteKey("Key");
  EXPECT_FALSE(s.HasKey("Key"));
  EXPECT_EQ(s.GetInt("Key", 1), 1);
  EXPECT_EQ(s.GetFloat("Key", 1.f), 1.f);

  s.SetFloat("OnlyFloat", 2.f);
  EXPECT_TRUE(s.HasKey("OnlyFloat"));
  // Deleting an unknown key is allowed and must leave the others alone.
  s.DeleteKey("Missing");
  EXPECT_TRUE(s.HasKey("OnlyFloat"));
}

TEST_P(StoredSettingsContract, DeleteAllRemovesEveryKey) {
  StoredSettings& s = *settings_;
  s.SetInt("CurrentLevelNumber", 7);
  s.SetInt("ProgressIndex", 2);
  s.SetFloat("CollectProgress", 0.666f);
  s.DeleteAll();
  for (const char* key : {"CurrentLevelNumber", "ProgressIndex", "CollectProgress"}) {
    EXPECT_FALSE(s.HasKey(key)) << key;
  }
  EXPECT_EQ(s.GetInt("CurrentLevelNumber", 1), 1);
  s.SetInt("CurrentLevelNumber", 2);
  EXPECT_EQ(s.GetInt("CurrentLevelNumber"), 2) << "usable after delete-all";
}

TEST_P(StoredSettingsContract, NonFiniteFloatsAreRefused) {
  StoredSettings& s = *settings_;
  s.SetFloat("Fill", 0.5f);
  // Tried on a key with a value and on a new one: a refused float neither replaces 0.5 nor creates
  // "Fresh".
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    s.SetFloat("Fill", bad);
    EXPECT_EQ(s.GetFloat("Fill"), 0.5f);
    s.SetFloat("Fresh", bad);
    EXPECT_FALSE(s.HasKey("Fresh"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, StoredSettingsContract,
    testing::Values(Implementation{"Memory",
                                   [](const std::filesystem::path&, Log&) -> std::unique_ptr<StoredSettings> {
                                     // Needs neither folder nor log; the parameters are there to
                                     // match the shared factory signature.
                                     return std::make_unique<MemoryStoredSettings>();
                                   }},
                    Implementation{
                        "File",
                        [](const std::filesystem::path& folder, Log& log) -> std::unique_ptr<StoredSettings> {
                          // The folder is new for each test, so the file does not exist yet and
                          // the settings start empty, like the memory kind.
                          return std::make_unique<FileStoredSettings>(folder / "prefs.json", log);
                        }}),
    [](const testing::TestParamInfo<Implementation>& info) { return info.param.name; });

}  // namespace
}  // namespace Engine
