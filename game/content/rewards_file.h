#pragma once
// The reward items of the reward-progress screen as authored in content/rewards.json:
//
//   {"rewards": [{"group": 1, "backgorund": "Wheel", "progress": "Wheel",
//                 "model": {"title": "DUNE BUGGY", "sprite": "CarSide", "color": [1, 0.55, 0.1, 1],
//                           "car": "buggy"}}, ...]}
//
// Items are shown in list order; a group may hold several. "model" is the reward revealed
// when the bar reaches 0.9 (null: nothing is revealed). Sprites are names of the sprite
// atlas. A model that names a car (a model in content/models/cars) gives the player that car:
// it joins the garage once its group is collected, and the next race is driven in it.
#include <filesystem>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Scenes {

// What a reward looks like once revealed: its picture in its colour, with its name.
struct RewardModelData {
  std::string title;            // = ""; the reward's name, shown under its picture
  std::string sprite = "Star";  // = "Star"; the picture
  glm::vec4 color{1.f};         // = white; the picture's and the name's colour (and the car's)
  std::string car;              // = ""; the car model the reward gives ("": none)

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("title", self.title);
    v("sprite", self.sprite);
    v("color", self.color, Settings::Range{0, 1});
    v("car", self.car);
  }
};

// One reward item.
struct RewardData {
  int group = 1;                         // = 1; the reward group, from 1
  std::string backgorund;                // = ""; sprite shown behind the bar
  std::string progress;                  // = ""; sprite that fills up over it
  std::optional<RewardModelData> model;  // = none; revealed at 0.9

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("group", self.group);  // bounded by the file check: 1 to TODO_Static::ProgressCount
    v("backgorund", self.backgorund);
    v("progress", self.progress);
    v("model", self.model);
  }
};

class ModelLibrary;

struct RewardsFile {
  std::vector<RewardData> rewards;  // = empty; every item of every group, in showing order

  // Reads and checks the file: every group from 1 to TODO_Static.ProgressCount holds at least
  // one item (a group without items could never be filled, so the screen would stop the
  // rewards there for good) and no item names a group outside that range. Faults are a
  // ContentError naming the file and the entry.
  static RewardsFile LoadFromFile(const std::filesystem::path& file);
  // The same from parsed JSON; `file` names the source in error messages.
  static RewardsFile FromJson(const nlohmann::json& json, std::string_view file);
  // The rewards the game ships with when no file is given (tests, tools).
  static RewardsFile BuiltIn();
  // One line per reward whose car names no car model of `models`, naming `file` and the entry.
  std::vector<std::string> CheckCars(const ModelLibrary& models, std::string_view file) const;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("rewards", self.rewards);
  }
};

}  // namespace TessarinFramework::Game::Scenes
