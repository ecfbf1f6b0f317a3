#include "game/content/rewards_file.h"

#include "game/content/settings_reader.h"
#include "game/todo_static.h"

namespace TessarinFramework::Game::Scenes {

namespace Reader = Settings::Detail;

RewardsFile RewardsFile::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(Settings::ReadJsonFile(file), file.string());
}

RewardsFile RewardsFile::FromJson(const nlohmann::json& json, std::string_view file) {
  auto list = Settings::ReadRecord<RewardsFile>(json, file);
  std::vector<bool> seen(TODO_Static::ProgressCount + 1, false);
  for (size_t i = 0; i < list.rewards.size(); ++i) {
    const int group = list.rewards[i].group;
    if (group < 1 || group > TODO_Static::ProgressCount)
      Reader::Fail(file, Reader::JoinKey(Reader::JoinIndex("rewards", i), "group"),
                   "expected a group from 1 to " + std::to_string(TODO_Static::ProgressCount) + ", got " +
                       std::to_string(group));
    seen[static_cast<size_t>(group)] = true;
  }
  for (int group = 1; group <= TODO_Static::ProgressCount; ++group)
    if (!seen[static_cast<size_t>(group)])
      Reader::Fail(file, "rewards", "expected at least one item of group " + std::to_string(group) + ", got none");
  return list;
}

RewardsFile RewardsFile::BuiltIn() {
  const struct {
    const char* sprite;
    const char* title;
    glm::vec4 color;
  } kRewards[] = {
      {"Wheel", "TURBO WHEELS", {1.f, 0.78f, 0.2f, 1.f}},   {"Bolt", "LIGHTNING DECAL", {0.35f, 0.85f, 1.f, 1.f}},
      {"Helmet", "PRO HELMET", {1.f, 0.35f, 0.3f, 1.f}},    {"Flag", "VICTORY FLAG", {0.95f, 0.95f, 0.95f, 1.f}},
      {"Trophy", "CHAMPION CUP", {1.f, 0.84f, 0.25f, 1.f}},
  };
  RewardsFile file;
  int group = 1;
  for (const auto& r : kRewards) {
    RewardData item;
    item.group = group++;
    item.backgorund = r.sprite;
    item.progress = r.sprite;
    item.model = RewardModelData{r.title, r.sprite, r.color};
    file.rewards.push_back(std::move(item));
  }
  return file;
}

}  // namespace TessarinFramework::Game::Scenes
