/*
 * Checks how a config value comes about: the default a key is declared with, then the file in the
 * data folder, then the overrides in their order. The fixture declares five keys on the world's
 * RemoteConfig before a test begins, since Get and Set throw for undeclared ones, and gives the
 * test an empty folder. A test writes the file if it needs one, calls Configure, and looks at the
 * problems it returns and at the values then served. Bad input is covered by a table whose cases
 * each name one problem and the whole state expected afterwards.
 */
#include "engine/sdk/remote_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/di/container.h"
#include "support/test_world.h"

namespace Engine::Sdk {
namespace {

// A data folder of its own under the system temp folder, removed afterwards.
class DataFolder {
 public:
  DataFolder() {
    // mkdtemp replaces the six X characters in place with a unique ending, so it needs a writable
    // string and the result is read from the same variable.
    std::string pattern = (std::filesystem::temp_directory_path() / "remote_config_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~DataFolder() {
    // The overload with an error code does not throw when a removal fails; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // Configure reads it. Writing again replaces the earlier content.
  void Write(const std::string& text) const { std::ofstream(path_ / kRemoteConfigFileName) << text; }

 private:
  std::filesystem::path path_;
};

// Keys of every type, declared the way a game declares its own.
constexpr RemoteKey<float> kFailTurnSpeed{"FailTurnSpeed", 30.f};
const RemoteKey<std::string> kCarData{"CarData", ""};
constexpr RemoteKey<float> kTooFastSpeedVisible{"TooFastSpeedVisible", 25.f};
constexpr RemoteKey<int32_t> kLaps{"Laps", 3};
constexpr RemoteKey<bool> kShowAds{"ShowAds", true};

// Every key's value at once, for comparing whole states.
struct Values {
  // The defaults here repeat those of the keys above and must change with them, because Values{}
  // stands for the untouched state in the tests.
  float FailTurnSpeed = 30.f;
  std::string CarData;
  float TooFastSpeedVisible = 25.f;
  int32_t Laps = 3;
  bool ShowAds = true;
  bool operator==(const Values&) const = default;
};

// googletest finds this operator through the type's namespace and uses it to print both states
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << "{" << v.FailTurnSpeed << ", '" << v.CarData << "', " << v.TooFastSpeedVisible << ", " << v.Laps << ", "
             << v.ShowAds << "}";
}

class RemoteConfigTest : public testing::Test {
 protected:
  RemoteConfigTest() {
    Remote().Declare(kFailTurnSpeed);
    Remote().Declare(kCarData);
    Remote().Declare(kTooFastSpeedVisible);
    Remote().Declare(kLaps);
    Remote().Declare(kShowAds);
  }
  RemoteConfig& Remote() { return world_->System<RemoteConfig>(); }
  Values Read() {
    // The order must follow the members of Values. Two of them are floats, and swapping those
    // would compile without a word.
    return {Remote().Get(kFailTurnSpeed), Remote().Get(kCarData), Remote().Get(kTooFastSpeedVisible),
            Remote().Get(kLaps), Remote().Get(kShowAds)};
  }
  Testing::TestWorld world_;
  DataFolder folder_;
};

TEST_F(RemoteConfigTest, DefaultsHoldWithoutFileOrOverrides) {
  // The folder exists but holds no config file, which counts as normal and not as a problem.
  const auto problems = Remote().Configure({folder_.Path(), {}});
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Read(), Values{});
  EXPECT_EQ(Remote().Get(kFailTurnSpeed), 30.f);
  EXPECT_EQ(Remote().Get(kTooFastSpeedVisible), 25.f);
  EXPECT_EQ(Remote().Get(kCarData), "");
}

TEST_F(RemoteConfigTest, FileValuesThenOverridesInOrder) {
  folder_.Write(R"({"FailTurnSpeed": 32, "TooFastSpeedVisible": 21.5, "CarData": {"maxSpeed": 28}})");
  // FailTurnSpeed goes from 30 to 32 by the file, then to 35 and 36.5 by the two overrides. The
  // file gives CarData as a JSON object even though the key holds text, and that is accepted.
  const auto problems =
      Remote().Configure({folder_.Path(), {{"FailTurnSpeed", "35"}, {"FailTurnSpeed", "36.5"}, {"CarData", " "}}});
  EXPECT_TRUE(problems.empty());
  const Values config = Read();
  EXPECT_EQ(config.FailTurnSpeed, 36.5f) << "the last override wins";
  EXPECT_EQ(config.TooFastSpeedVisible, 21.5f) << "the file's value where nothing overrides it";
  EXPECT_EQ(config.CarData, " ") << "the override replaces the file's record, blank text included";
}

TEST_F(RemoteConfigTest, ConfiguringAgainStartsFromTheDefaults) {
  Remote().Configure({{}, {{"FailTurnSpeed", "40"}}});
  // With neither folder nor overrides this call has nothing to set, so the 40 from the call before
  // must give way to the default.
  Remote().Configure({{}, {}});
  EXPECT_EQ(Remote().Get(kFailTurnSpeed), 30.f);
}

struct BadInput {
  std::string name;
  std::string file;  // "" = no file
  std::vector<std::pair<std::string, std::string>> overrides;
  // Only part of the message, looked for both in the returned problem and in the log.
  std::string problemFragment;
  // The state of all five keys, so a case also shows that the bad entry left the other keys alone.
  // Empty braces mean the defaults throughout.
  Values expected;
};

class RemoteConfigBadInput : public RemoteConfigTest, public testing::WithParamInterface<BadInput> {};

TEST_P(RemoteConfigBadInput, IsWarnedAboutAndLeavesTheKeyAsItWas) {
  const BadInput& c = GetParam();
  if (!c.file.empty()) folder_.Write(c.file);
  const auto problems = Remote().Configure({folder_.Path(), c.overrides});
  // Exactly one: the valid entries beside a bad one must not be reported.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(c.problemFragment), std::string::npos) << problems[0];
  EXPECT_TRUE(world_.Logged(c.problemFragment));
  EXPECT_EQ(Read(), c.expected);
}

// For cases in which a good value stands next to a bad one and still has to be taken, such as 20
// for TooFastSpeedVisible when the file gives FailTurnSpeed as a string.
Values With(float fail, float tooFast) {
  Values config;
  config.FailTurnSpeed = fail;
  config.TooFastSpeedVisible = tooFast;
  return config;
}

// Number overrides must be plain decimal text as a whole, so "inf", "0x1p4" and "25kmh" are
// refused although C's strtof would read a number from each. Range counts too: 1e39 is above the
// largest float, about 3.4e38, and 3000000000 is above the int32 limit of 2147483647. A file value
// must have the right JSON type, so "31" in quotes is not a number and 0 is not false.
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
        BadInput{"FileUnknownKey", R"({"Speed": 1, "FailTurnSpeed": 33})", {}, "unknown key 'Speed'", With(33.f, 25.f)},
        BadInput{"OverrideWholeNumberWithFraction", "", {{"Laps", "2.5"}}, "Laps: expected a whole number", {}},
        BadInput{"OverrideWholeNumberTooLarge", "", {{"Laps", "3000000000"}}, "expected a whole number", {}},
        BadInput{"OverrideYesNoWord", "", {{"ShowAds", "yes"}}, "ShowAds: expected true or false, got 'yes'", {}},
        BadInput{"FileWholeNumberWithFraction", R"({"Laps": 2.5})", {}, "Laps: expected a whole number", {}},
        BadInput{"FileYesNoAsNumber", R"({"ShowAds": 0})", {}, "ShowAds: expected true or false, got number", {}},
        BadInput{"FileTextAsNumber", R"({"CarData": 12})", {}, "CarData: expected text or a JSON object", {}}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST_F(RemoteConfigTest, WholeNumberAndYesNoKeysTakeTheirOwnForms) {
  folder_.Write(R"({"Laps": 5, "ShowAds": false, "CarData": null})");
  EXPECT_TRUE(Remote().Configure({folder_.Path(), {}}).empty());
  EXPECT_EQ(Remote().Get(kLaps), 5);
  EXPECT_FALSE(Remote().Get(kShowAds));
  EXPECT_EQ(Remote().Get(kCarData), "") << "null text is blank text";

  // Spaces around a number are ignored, whereas a text key keeps them, as the blank CarData
  // override shows. Both overrides win over the file, which still says 5 and false.
  EXPECT_TRUE(Remote().Configure({folder_.Path(), {{"Laps", " -2 "}, {"ShowAds", "true"}}}).empty());
  EXPECT_EQ(Remote().Get(kLaps), -2);
  EXPECT_TRUE(Remote().Get(kShowAds));
  // An override may write a yes/no value as "0", although the number 0 in the file is refused. No
  // folder is given here, so the file written above plays no part.
  EXPECT_TRUE(Remote().Configure({{}, {{"ShowAds", "0"}, {"Laps", "+7"}}}).empty());
  EXPECT_FALSE(Remote().Get(kShowAds));
  EXPECT_EQ(Remote().Get(kLaps), 7);
}

TEST_F(RemoteConfigTest, TheTraceShowsEveryDeclaredKeyAsServed) {
  std::vector<nlohmann::json> records;
  // Added after the fixture has declared its keys and before Configure, so the one record expected
  // is the one Configure makes.
  world_->AddTraceListener([&](const nlohmann::json& record) { records.push_back(record); });
  Remote().Configure({{}, {{"Laps", "4"}, {"CarData", "{}"}}});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["sdk"], "RemoteConfig");
  EXPECT_EQ(records[0]["call"], "configured");
  // Keys that nobody set appear with their defaults. CarData was overridden with the text {} and
  // shows up as a string, not as a nested object.
  EXPECT_EQ(records[0]["config"], nlohmann::json::parse(R"({"FailTurnSpeed": 30.0, "CarData": "{}",
      "TooFastSpeedVisible": 25.0, "Laps": 4, "ShowAds": true})"));
}

TEST_F(RemoteConfigTest, DeclaringAgainKeepsTheValueAndMisuseIsAProgrammerError) {
  // Set moves the value away from the default of 3; otherwise a second Declare that reset it would
  // go unnoticed.
  Remote().Set(kLaps, 9);
  Remote().Declare(kLaps);
  EXPECT_EQ(Remote().Get(kLaps), 9) << "a second declaration of the same key changes nothing";

  EXPECT_THROW(Remote().Declare(RemoteKey<float>{"Laps", 1.f}), std::logic_error) << "another type";
  // The type asked for has to match the declared one; there is no conversion from float to int32,
  // not even for a whole 30.
  EXPECT_THROW((void)Remote().Get(RemoteKey<int32_t>{"FailTurnSpeed", 0}), std::logic_error) << "read as another type";
  EXPECT_THROW((void)Remote().Get(RemoteKey<int32_t>{"Undeclared", 0}), std::logic_error);
  EXPECT_THROW(Remote().Set(RemoteKey<int32_t>{"Undeclared", 0}, 1), std::logic_error);
  // Checked after the Set above has thrown, as a key added before the throw would be found here.
  EXPECT_FALSE(Remote().IsDeclared("Undeclared")) << "a failed Set declares nothing";
}

TEST_F(RemoteConfigTest, InstallBindsTheServiceIntoTheWholeRunContainer) {
  InstallRemoteConfig(world_.GetWorld(), {{}, {{"TooFastSpeedVisible", "22"}}});
  // Installing again configures the same service anew and does not fail on the existing binding,
  // so the later 23 is what the container's user reads.
  InstallRemoteConfig(world_.GetWorld(), {{}, {{"TooFastSpeedVisible", "23"}}});
  RemoteConfig& bound = world_->ProjectContainer().Resolve<RemoteConfig>();
  // Compares addresses: the container hands out the world's own system and not a copy, so a later
  // Configure is seen through both.
  EXPECT_EQ(&bound, &Remote());
  EXPECT_EQ(bound.Get(kTooFastSpeedVisible), 23.f);
}

}  // namespace
}  // namespace Engine::Sdk
