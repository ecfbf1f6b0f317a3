#pragma once
// The game's start: content, whole-run objects and the first scene.
//
//   InstallGame(world, {.contentDir = "content"});   // ContentError on bad content
//   StartGame(world);                                 // before the first Step
//
// InstallGame reads the three settings assets (content/settings/GameSettings.json,
// UISettings.json, SceneManagementSettings.json), the build list and the scene data
// files, sets the build list, registers the scene builders, and makes the whole-run
// objects in the whole-run scene: the project Context with every whole-run installer,
// the PreparationRoutineHost and the LevelsManager. The whole-run container itself is
// built when the first scene loads (or at the first frame), so a level number stored
// before then is the one the game starts from.
#include <filesystem>
#include <memory>
#include <optional>

#include "framework/modules/scene_management/scene_management_settings.h"
#include "game/content/game_settings_asset.h"
#include "game/content/ui_settings_asset.h"

namespace Engine {
class Scene;
class SceneManager;
class World;
}  // namespace Engine

namespace TessarinFramework::Game {

namespace Scenes {
class GameSceneReader;
}
namespace Settings {
class JsonFileReader;
}

struct GameBootOptions {
  std::filesystem::path contentDir{};            // holds settings/, levels/ and build_list.json
  std::optional<int> startLevel = std::nullopt;  // start as if this level number were stored
};

// The three settings assets, as read from content/settings/.
struct GameSettingsFiles {
  Modules::SceneManagement::SceneManagementSettings sceneManagement;  // SceneManagementSettings.json
  Settings::GameSettingsAsset game;                                   // GameSettings.json
  Settings::UISettingsAsset ui;                                       // UISettings.json
};

// Names of the whole-run objects InstallGame makes.
inline constexpr const char* kProjectContextObject = "ProjectContext";
inline constexpr const char* kLevelsManagerObject = "LevelsManager";
inline constexpr const char* kPreparationRoutineHostObject = "PreparationRoutineHost";

// Installs the game into a fresh world (once, before its first frame). Throws
// Settings::ContentError, naming file, key and what was expected, for bad content; logs a
// warning (tag "Content") for each car record or driving profile whose id is repeated.
void InstallGame(Engine::World& world, const GameBootOptions& options);

// InstallGame in pieces of a few dozen milliseconds each (each settings file, the models, one
// scene data file, what is left), for a start that must not hold a page for long: each Step
// does the next piece and returns false once the game is installed. It throws what
// InstallGame throws, from the piece that meets the fault; the world is touched only by the
// last piece.
class GameInstall {
 public:
  GameInstall(Engine::World& world, GameBootOptions options);
  ~GameInstall();
  GameInstall(const GameInstall&) = delete;
  GameInstall& operator=(const GameInstall&) = delete;

  bool Step();

 private:
  // The next piece of the game settings file, the large one: its text parsed, then checked,
  // then read into its record, a step each; true once it is read.
  bool ReadGameSettingsPiece();

  Engine::World& world_;
  GameBootOptions options_;
  GameSettingsFiles settings_;
  int settingsRead_ = 0;                                // how many of the settings files are read
  std::unique_ptr<Settings::JsonFileReader> gameFile_;  // the game settings file while it is read
  bool gameFileChecked_ = false;
  std::unique_ptr<Scenes::GameSceneReader> scenes_;
  bool scenesRead_ = false;
  bool finished_ = false;
};

// Reads <contentDir>/settings/*.json; a ContentError names file, key and what was expected.
GameSettingsFiles LoadGameSettings(const std::filesystem::path& contentDir);

// Refuses scene settings under which the boot would load its own scenes again and so never
// settle: start-up loads every build scene that is neither protected (the first scene by
// name, the excluded scenes) nor a level scene, and the level loads load level scenes. So
// the first build scene (it starts the boot) and "PreparationScene" (the boot opens it
// itself) must each be protected and must not be level scenes. Reads the build list set in
// `scenes`; a fault is a ContentError naming `file`, the key and the scene.
void CheckBootSettles(const Modules::SceneManagement::SceneManagementSettings& settings, Engine::SceneManager& scenes,
                      const std::filesystem::path& file);

// Checks that every scene named by the level order (genericSettings.TODO_OrderScenes) can be a
// level: it is in the build list and is neither the first build scene, the loading screen nor
// a start-up scene. Reads the build list set in `scenes`; a fault is a ContentError naming
// `file` (the game settings), the entry and the scene.
void CheckLevelOrder(const Modules::SceneManagement::SceneManagementSettings& settings,
                     const Settings::Game::GenericSettings& generic, Engine::SceneManager& scenes,
                     const std::filesystem::path& file);

// Makes the whole-run objects and the project Context with every whole-run installer, in
// this order: CoreInstaller, the three settings-asset installers, SceneManagementInstaller,
// PreparationGameInstaller, RoutineServiceInstaller, GameInstaller. Sets no build list.
void InstallWholeRun(Engine::World& world, GameSettingsFiles settings);

// Stores startLevel as "CurrentLevelNumber" (when given) and loads the first scene of the
// build list, whose EntryPoint runs the boot. Call after InstallGame, before the first
// frame. Returns the first scene (nullptr if it could not be loaded).
Engine::Scene* StartGame(Engine::World& world, std::optional<int> startLevel = std::nullopt);

// Stores a level number as the one the next boot starts from.
void StoreStartLevel(Engine::World& world, int levelNumber);

}  // namespace TessarinFramework::Game
