/*
 * Checks the order in which ResolveDataDir picks a folder: the command line, then
 * TESSARIN_DATA_DIR, XDG_DATA_HOME and HOME. The fixture saves these process-wide variables before
 * a test and restores them after it, so the table can change them freely.
 */
#include "engine/storage/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
namespace {

// saved_[i] belongs to kVariables[i], so the order must not change between SetUp and TearDown.
const char* const kVariables[] = {"TESSARIN_DATA_DIR", "XDG_DATA_HOME", "HOME"};

// Saves the variables the resolution reads and puts them back afterwards.
class DataDirTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // Copied, because a later setenv may invalidate the pointer. nullopt marks an unset
      // variable, which TearDown unsets again instead of leaving it empty.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      Apply(kVariables[i], saved_[i]);
    }
  }
  static void Apply(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataDirTest, FirstAvailableSourceWins) {
  using Opt = std::optional<std::string>;
  // The command line and TESSARIN_DATA_DIR are taken as they stand; the XDG and HOME results get
  // the game's folder appended.
  const struct {
    const char* name;
    Opt commandLine;
    Opt dataDir;
    Opt xdg;
    Opt home;
    std::string expected;
  } cases[] = {
      {"command line beats all", "/cli", "/env", "/xdg", "/home/u", "/cli"},
      {"relative command line kept", "data", std::nullopt, std::nullopt, "/home/u", "data"},
      {"empty command line ignored", "", "/env", "/xdg", "/home/u", "/env"},
      {"environment override", std::nullopt, "/env", "/xdg", "/home/u", "/env"},
      {"empty override ignored", std::nullopt, "", "/xdg", "/home/u", "/xdg/tessarin-racer"},
      {"xdg data home", std::nullopt, std::nullopt, "/xdg", "/home/u", "/xdg/tessarin-racer"},
      {"relative xdg ignored", std::nullopt, std::nullopt, "xdg", "/home/u", "/home/u/.local/share/tessarin-racer"},
      {"empty xdg ignored", std::nullopt, std::nullopt, "", "/home/u", "/home/u/.local/share/tessarin-racer"},
      {"home only", std::nullopt, std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/tessarin-racer"},
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "./tessarin-racer"},
  };
  for (const auto& c : cases) {
    // Absent values are unset here, so nothing carries over from the previous case.
    Apply("TESSARIN_DATA_DIR", c.dataDir);
    Apply("XDG_DATA_HOME", c.xdg);
    Apply("HOME", c.home);
    EXPECT_EQ(ResolveDataDir(c.commandLine), std::filesystem::path(c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace Engine
