/*
 * Turns reward JSON into a RewardsFile, then checks the group numbers across the whole list.
 * LoadFromFile parses the file and hands it to FromJson, where the first bad group ends the load.
 * CheckCars is a separate step because it needs a loaded ModelLibrary, and it returns its problems
 * as lines. BuiltIn fills the list from a table without going through these checks.
 */
#include "game/content/rewards_file.h"

#include "game/content/model_library.h"
#include "game/content/settings_reader.h"
#include "game/todo_static.h"

namespace TessarinFramework::Game::Scenes {

namespace Reader = Settings::Detail;

RewardsFile RewardsFile::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(Settings::ReadJsonFile(file), file.string());
}

RewardsFile RewardsFile::FromJson(const nlohmann::json& json, std::string_view file) {
  auto list = Settings::ReadRecord<RewardsFile>(json, file);
  // Indexed by the group number itself, so slot 0 stays unused.
  std::vector<bool> seen(TODO_Static::ProgressCount + 1, false);
  for (size_t i = 0; i < list.rewards.size(); ++i) {
    const int group = list.rewards[i].group;
    // Must come before the index below: a negative group cast to size_t would land far outside the
    // vector.
    if (group < 1 || group > TODO_Static::ProgressCount)
      Reader::Fail(file, Reader::JoinKey(Reader::JoinIndex("rewards", i), "group"),
                   "expected a group from 1 to " + std::to_string(TODO_Static::ProgressCount) + ", got " +
                       std::to_string(group));
    seen[static_cast<size_t>(group)] = true;
  }
  // A gap is known only once all items have been seen; the lowest empty group is the one reported.
  for (int group = 1; group <= TODO_Static::ProgressCount; ++group)
    if (!seen[static_cast<size_t>(group)])
      Reader::Fail(file, "rewards", "expected at least one item of group " + std::to_string(group) + ", got none");
  return list;
}

std::vector<std::string> RewardsFile::CheckCars(const ModelLibrary& models, std::string_view file) const {
  std::vector<std::string> problems;
  // Rewards with no model or an empty car name are skipped, as they give no car.
  for (size_t i = 0; i < rewards.size(); ++i)
    if (const auto& model = rewards[i].model; model && !model->car.empty() && !models.FindCar(model->car))
      problems.push_back(std::string(file) + ": rewards[" + std::to_string(i) + "].model.car: \"" + model->car +
                         "\" names no car model in models/cars");
  return problems;
}

RewardsFile RewardsFile::BuiltIn() {
  const struct {
    const char* sprite;
    const char* title;
    glm::vec4 color;
    const char* car;
  } kRewards[] = {
      {"Wheel", "DUNE BUGGY", {1.f, 0.55f, 0.12f, 1.f}, "buggy"},
      {"Bolt", "RALLY STAR", {0.35f, 0.85f, 1.f, 1.f}, "rally"},
      {"Helmet", "MUSCLE KING", {1.f, 0.3f, 0.28f, 1.f}, "muscle"},
      {"Flag", "BIG PICKUP", {0.45f, 0.9f, 0.35f, 1.f}, "pickup"},
      {"Trophy", "SUPER SPORT", {1.f, 0.84f, 0.25f, 1.f}, "sports"},
  };
  RewardsFile file;
  int group = 1;
  for (const auto& r : kRewards) {
    RewardData item;
    // Groups follow the table's order, from 1 for the Wheel row to 5 for the Trophy row.
    item.group = group++;
    item.backgorund = r.sprite;
    item.progress = r.sprite;
    item.model = RewardModelData{r.title, r.sprite, r.color, r.car};
    file.rewards.push_back(std::move(item));
  }
  return file;
}

}  // namespace TessarinFramework::Game::Scenes
