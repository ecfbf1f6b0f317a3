/*
 * Exercises the typed reads of remote settings through a RemoteConfig taken from a test world.
 * Tests set values under the remote keys, ask the service and check the answer, which must follow
 * the config as it is at the time of the call. Car data arrives as JSON text, so blank, partial
 * and unusable texts are covered too, along with the warnings they leave in the log.
 */
#include "game/services/ab_test_service.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sdk/remote_config.h"
#include "game/services/remote_keys.h"
#include "support/test_world.h"

namespace TessarinFramework::Game::Services {
namespace {

using Settings::Game::CarData;

class ABTestServiceTest : public testing::Test {
 protected:
  void SetCarData(std::string text) { remote_.Set(RemoteKeys::CarData, std::move(text)); }

  Engine::Testing::TestWorld world_;
  // Refers to a system inside world_, so world_ has to be declared first: it is then built before
  // this member and destroyed after it.
  Engine::Sdk::RemoteConfig& remote_ = world_->System<Engine::Sdk::RemoteConfig>();
  ABTestService service_{remote_};
};

TEST_F(ABTestServiceTest, WithoutRemoteValuesTheDefaultsApply) {
  EXPECT_EQ(service_.FailTurnSpeed(), 30.f);
  EXPECT_EQ(service_.TooFastSpeedVisible(), 25.f);
  EXPECT_FALSE(service_.CarData().has_value());
}

TEST_F(ABTestServiceTest, ValuesAreReadAtEveryCall) {
  remote_.Set(RemoteKeys::FailTurnSpeed, 33.f);
  remote_.Set(RemoteKeys::TooFastSpeedVisible, 21.f);
  EXPECT_EQ(service_.FailTurnSpeed(), 33.f);
  EXPECT_EQ(service_.GetTooFastSpeedVisible(), 21.f);
  remote_.Set(RemoteKeys::FailTurnSpeed, 28.f);
  EXPECT_EQ(service_.GetFailTurnSpeed(), 28.f);
}

TEST_F(ABTestServiceTest, BlankCarDataTextMeansNoRecord) {
  for (const char* text : {"", "   ", " \t\n\r "}) {
    SetCarData(text);
    EXPECT_FALSE(service_.CarData().has_value()) << "'" << text << "'";
  }
  EXPECT_FALSE(world_.Logged("CarData")) << "blank text is the normal case, not a problem";
}

TEST_F(ABTestServiceTest, PartialRecordKeepsTheDefaultsOfANewRecord) {
  SetCarData(R"({"maxSpeed": 22.5, "unknownField": true, "id": 4})");
  const std::optional<CarData> record = service_.CarData();
  ASSERT_TRUE(record.has_value());
  CarData expected;
  // Just the two known keys differ from a new record; unknownField is skipped without rejecting
  // the rest.
  expected.maxSpeed = 22.5f;
  expected.id = 4;
  EXPECT_EQ(*record, expected);
  // Pins three defaults by number, because the comparison above would follow any change to the
  // defaults of CarData.
  EXPECT_EQ(record->StartSpeed(), 1.f);
  EXPECT_EQ(record->BrakeSpeed(), 10.f);
  EXPECT_EQ(record->RageModeDuration(), 2.f);
}

TEST_F(ABTestServiceTest, EveryCallParsesANewRecord) {
  SetCarData(R"({"speed": 7})");
  std::optional<CarData> first = service_.CarData();
  ASSERT_TRUE(first);
  // Alters the caller's copy; the next call still gives 7 from the text, so no parsed record is
  // shared between calls.
  first->speed = 99.f;
  EXPECT_EQ(service_.CarData()->Speed(), 7.f);
}

struct Unusable {
  const char* text;
  const char* problem;
};

TEST_F(ABTestServiceTest, UnusableTextYieldsNoRecordAndAWarningNamingTheProblem) {
  // The first text lacks its closing brace. A null value counts as a wrong type, not as an absent
  // key that would keep its default.
  const Unusable cases[] = {
      {"{\"maxSpeed\": 20", "not valid JSON"},
      {"[1, 2, 3]", "expected a JSON object, got array"},
      {"\"maxSpeed\"", "expected a JSON object, got string"},
      {R"({"maxSpeed": "fast"})", "maxSpeed: expected number, got string"},
      {R"({"id": 1.5})", "id: expected int"},
      {R"({"brakeSpeed": null})", "brakeSpeed: expected number, got null"},
  };
  for (const Unusable& c : cases) {
    // Every case expects the same closing words in the log, so a warning left by the case before
    // would otherwise satisfy the check.
    world_.ClearLog();
    SetCarData(c.text);
    EXPECT_FALSE(service_.CarData().has_value()) << c.text;
    EXPECT_TRUE(world_.Logged(c.problem)) << c.text << " should warn with '" << c.problem << "'";
    EXPECT_TRUE(world_.Logged("uses its record from the car settings")) << c.text;
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::Services
