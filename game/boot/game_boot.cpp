/*
 * Turns the content directory into an installed game, then opens the first scene.
 * GameInstall::Step reads the settings files and the scene data piece by piece into its own
 * members, and its last piece registers the scenes, checks the settings against the resulting
 * build list and makes the whole-run objects. InstallGame simply runs those steps in a loop.
 * StartGame comes afterwards, because it needs the build list. Bad settings end in a ContentError
 * thrown to the caller.
 */
#include "game/boot/game_boot.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/context.h"
#include "engine/log/log.h"
#include "engine/storage/stored_settings.h"
#include "framework/modules/preparation_game/preparation_game_installer.h"
#include "framework/modules/preparation_game/preparation_routine_host.h"
#include "framework/modules/routine_service/routine_service_installer.h"
#include "framework/modules/scene_management/scene_management_installer.h"
#include "framework/modules/scene_management/scene_management_so_installer.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/content/content_error.h"
#include "game/content/scene_management_asset.h"
#include "game/content/settings_reader.h"
#include "game/installers/core_installer.h"
#include "game/installers/game_installer.h"
#include "game/installers/game_settings_so_installer.h"
#include "game/installers/ui_settings_so_installer.h"
#include "game/managers/finished_race.h"
#include "game/managers/levels_manager.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/scene_names.h"

namespace TessarinFramework::Game {

namespace {
std::filesystem::path AssetFile(const std::filesystem::path& contentDir, const char* assetName) {
  return contentDir / "settings" / (std::string(assetName) + ".json");
}
}  // namespace

namespace {

// The settings files in the order they are read: one each call.
constexpr int kSettingsFileCount = 3;
// Must match the case number in ReadGameSettingsFile: Step uses it to read this one file in
// smaller pieces instead.
constexpr int kGameSettingsFile = 1;

// Fills just the one member of files that belongs to which; any number other than 0 and 1 reads
// the UI settings. A new file needs its own case and a higher kSettingsFileCount.
void ReadGameSettingsFile(GameSettingsFiles& files, const std::filesystem::path& contentDir, int which) {
  using Modules::SceneManagement::SceneManagementSOInstaller;
  using Settings::GameSettingsSOInstaller;
  using Settings::UISettingsSOInstaller;
  switch (which) {
    case 0:
      files.sceneManagement = Settings::SceneManagementAsset::LoadFromFile(
                                  AssetFile(contentDir, SceneManagementSOInstaller::kDefaultAssetName))
                                  .settings;
      break;
    case 1:
      files.game =
          Settings::GameSettingsAsset::LoadFromFile(AssetFile(contentDir, GameSettingsSOInstaller::kDefaultAssetName));
      break;
    default:
      files.ui =
          Settings::UISettingsAsset::LoadFromFile(AssetFile(contentDir, UISettingsSOInstaller::kDefaultAssetName));
      break;
  }
}

}  // namespace

GameSettingsFiles LoadGameSettings(const std::filesystem::path& contentDir) {
  GameSettingsFiles files;
  for (int which = 0; which < kSettingsFileCount; ++which) ReadGameSettingsFile(files, contentDir, which);
  return files;
}

// Each fault throws at once, so only the first one found is reported. An empty build list passes,
// and so does one without the loading screen.
void CheckBootSettles(const Modules::SceneManagement::SceneManagementSettings& settings, Engine::SceneManager& scenes,
                      const std::filesystem::path& file) {
  // The service's own answers, so the check sees the build list exactly as start-up will.
  const Modules::SceneManagement::SceneService service(settings, scenes);
  const std::vector<int> excluded = service.GetSceneIndexExclude();
  const std::vector<int> levels = service.GetLevelsIndexes();
  auto contains = [](const std::vector<int>& list, int index) {
    return std::find(list.begin(), list.end(), index) != list.end();
  };
  auto fail = [&file](const char* key, const std::string& what) {
    throw Settings::ContentError(file.string() + ": settings." + key + ": " + what);
  };
  auto quoted = [](const std::string& name) { return "\"" + name + "\""; };

  if (scenes.SceneCountInBuildList() > 0) {
    const std::string first = quoted(service.GetSceneName(0));
    if (contains(levels, 0))
      fail("levelNamePatterns", first +
                                    " (the first build scene, which starts the boot) matches a level pattern, "
                                    "so a level load would start the boot again");
    // Index 0 can be protected in two ways, by firstSceneName or by excludeSceneNames, so the
    // message speaks of both.
    if (!contains(excluded, 0))
      fail("firstSceneName", quoted(settings.FirstSceneName()) + " is not the first build scene " + first +
                                 " (which starts the boot) and excludeSceneNames does not name it either, so start-up "
                                 "would start the boot again");
  }
  // A negative index means the build list has no such scene, and then there is nothing to protect.
  if (const int preparation = service.GetSceneIndex(Scenes::kPreparationScene); preparation >= 0) {
    const std::string name = quoted(Scenes::kPreparationScene);
    if (contains(levels, preparation))
      fail("levelNamePatterns",
           name +
               " (the loading screen the boot opens itself) matches a level pattern, so a level load would load it "
               "again");
    if (!contains(excluded, preparation))
      fail("excludeSceneNames",
           "must name " + name + " (the loading screen the boot opens itself), or start-up loads it again");
  }
}

void CheckLevelOrder(const Modules::SceneManagement::SceneManagementSettings& settings,
                     const Settings::Game::GenericSettings& generic, Engine::SceneManager& scenes,
                     const std::filesystem::path& file) {
  const Modules::SceneManagement::SceneService service(settings, scenes);
  const std::vector<int> excluded = service.GetSceneIndexExclude();
  const std::vector<int> levels = service.GetLevelsIndexes();
  const int preparation = service.GetSceneIndex(Scenes::kPreparationScene);
  auto contains = [](const std::vector<int>& list, int index) {
    return std::find(list.begin(), list.end(), index) != list.end();
  };
  const auto& order = generic.TODO_OrderScenes;
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string& name = order[i].NameScene;
    // Blank entries are skipped, and an empty name counts as blank because all_of is true for an
    // empty range. The unsigned char matters: isspace is undefined for negative values, which
    // bytes outside ASCII can give.
    if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; })) continue;
    const int index = service.GetSceneIndex(name);
    // Stays empty for a usable scene. The order of the cases matters: a missing scene is caught
    // first, so an absent loading screen (also negative) cannot match it, and the loading screen
    // is caught before the last case, which lets excluded scenes through. An excluded scene is
    // allowed as a level because start-up does not load it.
    std::string why;
    if (index < 0)
      why = "is not in the build list, so level " + std::to_string(i + 1) + " would never finish loading";
    else if (index == 0)
      why = "is the first build scene, which starts the boot: a level cannot be it";
    else if (index == preparation)
      why = "is the loading screen the boot opens itself: a level cannot be it";
    else if (!contains(levels, index) && !contains(excluded, index))
      why =
          "is a start-up scene (loaded once when the game starts, neither a level scene nor excluded): a level "
          "cannot be it, or leaving the level would unload it";
    if (!why.empty())
      throw Settings::ContentError(file.string() + ": genericSettings.TODO_OrderScenes[" + std::to_string(i) +
                                   "].NameScene: \"" + name + "\" " + why);
  }
}

// Takes the settings by value and moves each of the three records into its own installer, so
// nothing here may read a record after its installer is made.
void InstallWholeRun(Engine::World& world, GameSettingsFiles settings) {
  Engine::Scene& whole = world.Scenes().PersistentScene();
  // Made before the installers because the preparation installer is given a pointer to it below.
  // Both live in the persistent scene.
  auto& host = whole.CreateObject(kPreparationRoutineHostObject)
                   .AddComponent<Modules::PreparationGame::PreparationRoutineHost>();
  whole.CreateObject(kLevelsManagerObject).AddComponent<Managers::LevelsManager>();

  Engine::GameObject& project = whole.CreateObject(kProjectContextObject);
  auto& context = project.AddComponent<Engine::Di::Context>();
  // The bus comes first (the later installers declare signals on it), then the settings
  // records the services are made from.
  context.AddInstaller(project.AddComponent<Core::CoreInstaller>());
  context.AddAssetInstaller(
      std::make_shared<Modules::SceneManagement::SceneManagementSOInstaller>(std::move(settings.sceneManagement)));
  context.AddAssetInstaller(std::make_shared<Settings::GameSettingsSOInstaller>(std::move(settings.game)));
  context.AddAssetInstaller(std::make_shared<Settings::UISettingsSOInstaller>(std::move(settings.ui)));
  context.AddInstaller(project.AddComponent<Modules::SceneManagement::SceneManagementInstaller>());
  auto& preparation = project.AddComponent<Modules::PreparationGame::PreparationGameInstaller>();
  preparation.SetRoutineHost(&host);
  context.AddInstaller(preparation);
  context.AddInstaller(project.AddComponent<Modules::RoutineService::RoutineServiceInstaller>());
  context.AddInstaller(project.AddComponent<GameInstaller>());
}

// Keeps a reference to the world, which must outlive the install, but its own copy of the options.
GameInstall::GameInstall(Engine::World& world, GameBootOptions options) : world_(world), options_(std::move(options)) {}

// Defined here, where the two reader types are complete: the header only declares them, and a
// unique_ptr cannot delete an incomplete type.
GameInstall::~GameInstall() = default;

// The first call opens the reader and takes its first step. Later calls step it until it reports
// that nothing is left, and the call after that builds the record and returns true. So at least
// two calls are needed.
bool GameInstall::ReadGameSettingsPiece() {
  const std::filesystem::path file =
      AssetFile(options_.contentDir, Settings::GameSettingsSOInstaller::kDefaultAssetName);
  if (!gameFile_) gameFile_ = std::make_unique<Settings::JsonFileReader>(file);
  if (!gameFileChecked_) {
    gameFileChecked_ = !gameFile_->Step();
    return false;
  }
  settings_.game = Settings::GameSettingsAsset::FromJson(gameFile_->TakeJson(), file.string());
  // Drops the reader as soon as its JSON is taken, before the scene data is read.
  gameFile_.reset();
  return true;
}

// Each call does the first piece not yet done, so the order of the tests is the order of the work:
// settings file 0, the game settings over several calls, file 2, the scene reader, its files one
// by one, then the install. A call that finishes a phase still returns true; false comes from the
// last piece and from every call after it.
bool GameInstall::Step() {
  // All content is read before anything is made, so bad content leaves the world untouched.
  if (settingsRead_ == kGameSettingsFile) {
    if (ReadGameSettingsPiece()) ++settingsRead_;
    return true;
  }
  if (settingsRead_ < kSettingsFileCount) {
    ReadGameSettingsFile(settings_, options_.contentDir, settingsRead_++);
    return true;
  }
  if (!scenes_) {
    // The reader gets a pointer to the game settings, so they must be read by now and stay in
    // place while it lives.
    scenes_ = std::make_unique<Scenes::GameSceneReader>(options_.contentDir, &settings_.game);
    return true;
  }
  if (!scenesRead_) {
    // ReadNext returns false when no file is left.
    scenesRead_ = !scenes_->ReadNext();
    return true;
  }
  if (finished_) return false;
  // Set before the work, so a later call cannot install a second time, even if a check below
  // throws.
  finished_ = true;
  // Must come before the two checks, which look up scene names in the world's build list.
  scenes_->RegisterInto(world_);
  GameSettingsFiles& settings = settings_;
  CheckBootSettles(
      settings.sceneManagement, world_.Scenes(),
      AssetFile(options_.contentDir, Modules::SceneManagement::SceneManagementSOInstaller::kDefaultAssetName));
  const std::filesystem::path gameFile =
      AssetFile(options_.contentDir, Settings::GameSettingsSOInstaller::kDefaultAssetName);
  CheckLevelOrder(settings.sceneManagement, settings.game.genericSettings, world_.Scenes(), gameFile);
  // Has to run before InstallWholeRun, which moves the settings away.
  for (const std::string& warning : settings.game.DuplicateIdWarnings(gameFile.string()))
    world_.GetLog().Warning("Content", warning);
  scenes_.reset();  // it points into the settings, which the whole run takes over
  InstallWholeRun(world_, std::move(settings));
  // Storing the level after the install is early enough, because the boot reads it only once the
  // first scene loads.
  if (options_.startLevel) StoreStartLevel(world_, *options_.startLevel);
  return false;
}

void InstallGame(Engine::World& world, const GameBootOptions& options) {
  GameInstall install(world, options);
  while (install.Step()) {
  }
}

// Stores the number as given, with no range check.
void StoreStartLevel(Engine::World& world, int levelNumber) {
  world.Storage().SetInt(Managers::LevelsManager::kCurrentLevelKey, levelNumber);
  // A level given is the one played, whatever race the stored level had finished.
  Managers::FinishedRace::Forget(world.Storage());
}

// A level given here replaces one stored through GameBootOptions, since it is written later. With
// no level given, the stored one stands.
Engine::Scene* StartGame(Engine::World& world, std::optional<int> startLevel) {
  if (startLevel) StoreStartLevel(world, *startLevel);
  // The engine opens the first scene of the build list; its EntryPoint does the rest.
  const std::string first = world.Scenes().ScenePathByBuildIndex(0);
  // An empty path means that there is no first scene to open.
  return first.empty() ? nullptr : world.Scenes().LoadNow(first);
}

}  // namespace TessarinFramework::Game
