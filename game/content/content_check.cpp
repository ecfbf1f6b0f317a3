/*
 * Runs the content readers one after another and gathers their faults as text instead of stopping
 * at the first. Each read goes through Attempt, which turns an exception into a line in the shared
 * problem list and an empty optional. Later steps use those optionals to decide what can still be
 * checked: levels need the build list, and the car and profile ids need the game settings.
 * Problems come out in the order of the calls, so moving a call reorders the report.
 */
#include "game/content/content_check.h"

#include <exception>
#include <optional>

#include "framework/modules/scene_management/scene_management_so_installer.h"
#include "game/content/build_list_file.h"
#include "game/content/game_settings_asset.h"
#include "game/content/level_check.h"
#include "game/content/level_file.h"
#include "game/content/model_library.h"
#include "game/content/music_files.h"
#include "game/content/rewards_file.h"
#include "game/content/scene_management_asset.h"
#include "game/content/ui_settings_asset.h"
#include "game/installers/game_settings_so_installer.h"
#include "game/installers/ui_settings_so_installer.h"
#include "game/scenes/level_scatter.h"

namespace TessarinFramework::Game::Scenes {

namespace {

// Reads one file with its reader; a fault becomes one problem line and no value.
template <class Read>
auto Attempt(const std::filesystem::path& file, std::vector<std::string>& problems, Read read)
    -> std::optional<decltype(read(file))> {
  try {
    return read(file);
  } catch (const std::exception& e) {
    // Content errors name their file already; anything else is told where it came from.
    const std::string what = e.what();
    problems.push_back(what.find(file.string()) != std::string::npos ? what : file.string() + ": " + what);
    return std::nullopt;
  }
}

std::filesystem::path SettingsFile(const std::filesystem::path& contentDir, const char* assetName) {
  return contentDir / "settings" / (std::string(assetName) + ".json");
}

}  // namespace

std::vector<std::string> CheckGameContent(const std::filesystem::path& contentDir) {
  std::vector<std::string> problems;
  // The loaded record is dropped here, as no later check needs it; only a fault leaves a trace.
  Attempt(SettingsFile(contentDir, Modules::SceneManagement::SceneManagementSOInstaller::kDefaultAssetName), problems,
          [](const auto& f) { return Settings::SceneManagementAsset::LoadFromFile(f); });
  const auto game = Attempt(SettingsFile(contentDir, Settings::GameSettingsSOInstaller::kDefaultAssetName), problems,
                            [](const auto& f) { return Settings::GameSettingsAsset::LoadFromFile(f); });
  Attempt(SettingsFile(contentDir, Settings::UISettingsSOInstaller::kDefaultAssetName), problems,
          [](const auto& f) { return Settings::UISettingsAsset::LoadFromFile(f); });
  const auto buildList =
      Attempt(contentDir / "build_list.json", problems, [](const auto& f) { return BuildListFile::LoadFromFile(f); });
  const auto rewards =
      Attempt(contentDir / "rewards.json", problems, [](const auto& f) { return RewardsFile::LoadFromFile(f); });
  // Read before the rewards and levels are checked, since both checks look at these models. Unlike
  // the reads through Attempt, this one is handed the problem list and can add several lines.
  const ModelLibrary models = ModelLibrary::ReadFolder(contentDir / "models", problems);
  for (std::string& problem : MissingSceneryModels(models, contentDir / "models" / "props"))
    problems.push_back(std::move(problem));
  if (rewards)
    for (std::string& problem : rewards->CheckCars(models, (contentDir / "rewards.json").string()))
      problems.push_back(std::move(problem));
  for (const char* music : {kRaceMusicFile, kScreensMusicFile})
    Attempt(contentDir / music, problems, [](const auto& f) { return LoadScoreFile(f); });
  // The level files are known only through the build list, so without it the check ends with what
  // it has found so far.
  if (!buildList) return problems;

  // Without sound game settings the cars' ids have nothing to be checked against.
  LevelCheckSettings ids;
  if (game) ids = {&game->carsSettings, &game->aiSettings};
  // Must follow the assignment above, which replaces the whole struct and would discard a models
  // pointer set earlier. The pointers refer to locals of this function, which outlive the loop.
  ids.models = &models;
  for (const std::string& path : buildList->scenes) {
    // Scenes built by code have no data file to read.
    if (!IsSceneDataPath(path)) continue;
    const auto level = Attempt(contentDir / path, problems, [](const auto& f) { return LevelFile::LoadFromFile(f); });
    if (!level) continue;
    for (std::string& problem : CheckLevel(*level, ids)) problems.push_back(std::move(problem));
  }
  return problems;
}

}  // namespace TessarinFramework::Game::Scenes
