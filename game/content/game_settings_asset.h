#pragma once
// GameSettingsAsset: the game's settings records as read from GameSettings.json.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/ai_settings.h"
#include "game/content/cars_settings.h"
#include "game/content/generic_settings.h"
#include "game/content/levels_settings.h"

namespace TessarinFramework::Game::Settings {

// The game's settings records as authored in content/settings/GameSettings.json; its
// installer binds each record into the whole-run container.
struct GameSettingsAsset {
  Game::GenericSettings genericSettings;  // timings and the explicit level order
  Game::LevelsSettings levelsSettings;    // per-level data, at least one entry
  Game::CarsSettings carsSettings;        // every car's record and the global factors
  Game::AISettings aiSettings;            // the computer cars' driving profiles

  // Reads the asset from a file; any fault of the file is a ContentError naming it.
  static GameSettingsAsset LoadFromFile(const std::filesystem::path& file);
  // Reads the asset from parsed JSON; `file` names the source in error messages.
  static GameSettingsAsset FromJson(const nlohmann::json& json, std::string_view file);

  // One warning for each car record and each driving profile whose id an earlier one in its
  // list has already: the earlier one is the one used. Each names both, e.g.
  //   "<file>: carsSettings.cars[3]: id 1 is taken by carsSettings.cars[1], which is used; this record is not"
  std::vector<std::string> DuplicateIdWarnings(std::string_view file) const;

  bool operator==(const GameSettingsAsset&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("genericSettings", self.genericSettings);
    v("levelsSettings", self.levelsSettings);
    v("carsSettings", self.carsSettings);
    v("aiSettings", self.aiSettings);
  }
};

}  // namespace TessarinFramework::Game::Settings
