/*
 * Loads the game settings in two steps: the record reader fills the asset from JSON, then the
 * level list is checked for being empty. Repeated ids are handled apart from loading: FromJson
 * accepts them, and a caller has to ask for DuplicateIdWarnings to hear of them.
 */
#include "game/content/game_settings_asset.h"

#include <map>

#include "game/content/settings_reader.h"

namespace TessarinFramework::Game::Settings {

namespace {

// Notes each entry of a list whose id an earlier entry has already.
template <class Entry>
void NoteRepeatedIds(const std::vector<Entry>& entries, const std::string& list, std::string_view file,
                     std::vector<std::string>& warnings) {
  // Maps an id to the index of the first entry that has it.
  std::map<int32_t, size_t> first;
  for (size_t i = 0; i < entries.size(); ++i) {
    // emplace leaves an existing key untouched, so later repeats all point to the first holder:
    // with ids 1, 2, 1, 1 the entries 2 and 3 are both reported as taken by entry 0.
    const auto [at, fresh] = first.emplace(entries[i].id, i);
    if (fresh) continue;
    warnings.push_back(std::string(file) + ": " + Detail::JoinIndex(list, i) + ": id " + std::to_string(entries[i].id) +
                       " is taken by " + Detail::JoinIndex(list, at->second) +
                       ", which is used (the first in list order wins); this one is not");
  }
}

}  // namespace

std::vector<std::string> GameSettingsAsset::DuplicateIdWarnings(std::string_view file) const {
  std::vector<std::string> warnings;
  NoteRepeatedIds(carsSettings.cars, "carsSettings.cars", file, warnings);
  NoteRepeatedIds(aiSettings.aiDataList, "aiSettings.aiDataList", file, warnings);
  return warnings;
}

GameSettingsAsset GameSettingsAsset::LoadFromFile(const std::filesystem::path& file) {
  return FromJson(ReadJsonFile(file), file.string());
}

GameSettingsAsset GameSettingsAsset::FromJson(const nlohmann::json& json, std::string_view file) {
  auto asset = ReadRecord<GameSettingsAsset>(json, file);
  // Every level takes its laps from this list; an empty list leaves no level to race.
  if (asset.levelsSettings.levels.empty()) {
    Detail::Fail(file, "levelsSettings.levels", "expected at least one LevelData entry, got none");
  }
  return asset;
}

}  // namespace TessarinFramework::Game::Settings
