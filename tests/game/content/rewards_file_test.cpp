/*
 * Checks the reward list from both sides: the shipped rewards.json must load with its five groups
 * filled in, and small hand-written documents must be refused with a message that leads to the
 * faulty entry. Both paths end in the same record, read through LoadFromFile or FromJson, and
 * faults arrive as ContentError.
 */
#include "game/content/rewards_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/content/content_error.h"
#include "support/content_folder.h"

namespace TessarinFramework::Game::Scenes {
namespace {

using Engine::Testing::kContent;

TEST(RewardsFileTest, TheContentHoldsEveryGroupWithAPictureAndAReward) {
  const RewardsFile file = RewardsFile::LoadFromFile(kContent / "rewards.json");
  ASSERT_EQ(file.rewards.size(), 5u);
  for (size_t i = 0; i < file.rewards.size(); ++i) {
    // Entries must be stored in group order without gaps: index 0 holds group 1, index 4 holds
    // group 5.
    EXPECT_EQ(file.rewards[i].group, static_cast<int>(i) + 1);
    EXPECT_FALSE(file.rewards[i].progress.empty());
    // ASSERT ends the test here when the model is absent, because the next line dereferences the
    // optional.
    ASSERT_TRUE(file.rewards[i].model.has_value());
    EXPECT_FALSE(file.rewards[i].model->title.empty());
  }
  // A missing model, a null model and a second entry for group 5 are all accepted.
  EXPECT_NO_THROW(RewardsFile::FromJson(nlohmann::json::parse(R"({"rewards": [
      {"group": 1}, {"group": 2, "model": null}, {"group": 3}, {"group": 4}, {"group": 5}, {"group": 5}]})"),
                                        "rewards.json"));
}

TEST(RewardsFileTest, FaultsNameTheFileTheEntryAndWhatWasExpected) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"rewards": []})", "rewards.json: rewards: expected at least one item of group 1, got none"},
      {R"({"rewards": [{"group": 1}, {"group": 2}, {"group": 3}, {"group": 5}]})", "of group 4, got none"},
      {R"({"rewards": [{"group": 0}]})", "rewards.json: rewards[0].group: expected a group from 1 to 5, got 0"},
      {R"({"rewards": [{"group": 1}, {"group": 6}]})", "rewards[1].group: expected a group from 1 to 5, got 6"},
      {R"({"rewards": [{"group": 1, "model": {"colour": [1, 1, 1, 1]}}]})", "rewards[0].model.colour: unknown key"},
      {R"({"rewards": [{"group": "one"}]})", "rewards[0].group: expected int, got string"},
  };
  for (const Case& c : cases) {
    try {
      RewardsFile::FromJson(nlohmann::json::parse(c.json), "rewards.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const Settings::ContentError& error) {
      // Searches for a substring, so a case may give only the telling part of its message.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::Scenes
