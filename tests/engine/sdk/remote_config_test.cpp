#include "engine/sdk/remote_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/di/container.h"
#include "support/test_world.h"

namespace Engine::Sdk {
namespace {

// A data folder of its own under the system temp folder, removed afterwards.
class DataFolder {
 public:
  DataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "remote_config_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& text) const { std::ofstream(path_ / kRemoteConfigFileName) << text; }

 private:
  std::filesystem::path path_;
};

class RemoteConfigTest : public testing::Test {
 protected:
  RemoteConfig& Remote() { return world_->System<RemoteConfig>(); }
  Testing::TestWorld world_;
  DataFolder folder_;
};

TEST_F(RemoteConfigTest, DefaultsHoldWithoutFileOrOverrides) {
  const auto problems = Remote().Configure({folder_.Path(), {}});
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Remote().GetGameConfig(), RemoteGameConfig{});
  EXPECT_EQ(Remote().GetGameConfig().FailTurnSpeed, 30.f);
  EXPECT_EQ(Remote().GetGameConfig().TooFastSpeedVisible, 25.f);
  EXPECT_EQ(Remote().GetGameConfig().CarData, "");
}

TEST_F(RemoteConfigTest, FileValuesThenOverridesInOrder) {
  folder_.Write(R"({"FailTurnSpeed": 32, "TooFastSpeedVisible": 21.5, "CarData": {"maxSpeed": 28}})");
  const auto problems =
      Remote().Configure({folder_.Path(), {{"FailTurnSpeed", "35"}, {"FailTurnSpeed", "36.5"}, {"CarData", " "}}});
  EXPECT_TRUE(problems.empty());
  const RemoteGameConfig& config = Remote().GetGameConfig();
  EXPECT_EQ(config.FailTurnSpeed, 36.5f) << "the last override wins";
  EXPECT_EQ(config.TooFastSpeedVisible, 21.5f) << "the file's value where nothing overrides it";
  EXPECT_EQ(config.CarData, " ") << "the override replaces the file's record, blank text included";
}

TEST_F(RemoteConfigTest, ConfiguringAgainStartsFromTheDefaults) {
  Remote().Configure({{}, {{"FailTurnSpeed", "40"}}});
  Remote().Configure({{}, {}});
  EXPECT_EQ(Remote().GetGameConfig().FailTurnSpeed, 30.f);
}

struct BadInput {
  std::string name;
  std::string file;  // "" = no file
  std::vector<std::pair<std::string, std::string>> overrides;
  std::string problemFragment;
  RemoteGameConfig expected;
};

class RemoteConfigBadInput : public RemoteConfigTest, public testing::WithParamInterface<BadInput> {};

TEST_P(RemoteConfigBadInput, IsWarnedAboutAndLeavesTheKeyAsItWas) {
  const BadInput& c = GetParam();
  if (!c.file.empty()) folder_.Write(c.file);
  const auto problems = Remote().Configure({folder_.Path(), c.overrides});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(c.problemFragment), std::string::npos) << problems[0];
  EXPECT_TRUE(world_.Logged(c.problemFragment));
  EXPECT_EQ(Remote().GetGameConfig(), c.expected);
}

RemoteGameConfig With(float fail, float tooFast) {
  RemoteGameConfig config;
  config.FailTurnSpeed = fail;
  config.TooFastSpeedVisible = tooFast;
  return config;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteConfigBadInput,
    testing::Values(
        BadInput{"OverrideNotANumber", "", {{"FailTurnSpeed", "fast"}}, "expected a number, got 'fast'", {}},
        BadInput{"OverrideTrailingText", "", {{"TooFastSpeedVisible", "25kmh"}}, "expected a number", {}},
        BadInput{"OverrideUnknownKey", "", {{"FailSpeed", "3"}}, "unknown key 'FailSpeed'", {}},
        BadInput{"OverrideInfinite", "", {{"FailTurnSpeed", "inf"}}, "expected a number", {}},
        BadInput{"OverrideOutOfRange", "", {{"FailTurnSpeed", "1e39"}}, "expected a number", {}},
        BadInput{"OverrideHexadecimal", "", {{"FailTurnSpeed", "0x1p4"}}, "expected a number", {}},
        BadInput{"OverrideInnerSpace", "", {{"FailTurnSpeed", "- 3"}}, "expected a number", {}},
        BadInput{"FileNotJson", "{\"FailTurnSpeed\": 3", {}, "not valid JSON", {}},
        BadInput{"FileNotAnObject", "[1, 2]", {}, "expected a JSON object", {}},
        BadInput{"FileWrongType",
                 R"({"FailTurnSpeed": "31", "TooFastSpeedVisible": 20})",
                 {},
                 "FailTurnSpeed: expected a number, got string",
                 With(30.f, 20.f)},
        BadInput{
            "FileUnknownKey", R"({"Speed": 1, "FailTurnSpeed": 33})", {}, "unknown key 'Speed'", With(33.f, 25.f)}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST_F(RemoteConfigTest, InstallBindsTheServiceIntoTheWholeRunContainer) {
  InstallRemoteConfig(world_.GetWorld(), {{}, {{"TooFastSpeedVisible", "22"}}});
  InstallRemoteConfig(world_.GetWorld(), {{}, {{"TooFastSpeedVisible", "23"}}});
  RemoteConfig& bound = world_->ProjectContainer().Resolve<RemoteConfig>();
  EXPECT_EQ(&bound, &Remote());
  EXPECT_EQ(bound.GetGameConfig().TooFastSpeedVisible, 23.f);
}

}  // namespace
}  // namespace Engine::Sdk
