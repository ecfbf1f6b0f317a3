#pragma once
// The game's scenes: the build list from content/build_list.json, the code-built scenes
// registered by name, and the scene data files (level scenes) read up front.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/scene_manager.h"
#include "game/content/game_settings_asset.h"
#include "game/content/model_library.h"
#include "game/content/rewards_file.h"

namespace Engine {
class Scene;
class World;
}  // namespace Engine

namespace TessarinFramework::Game::Scenes {

struct BuildListFile;

// Reads <contentDir>/build_list.json and every scene data file it lists, sets the world's
// build list, registers the code builders and a file builder for the data files. Any
// fault of the content is a ContentError naming the file, before anything is loaded; with
// the game settings, the level files' car and driving-profile ids are checked against them.
void RegisterGameScenes(Engine::World& world, const std::filesystem::path& contentDir,
                        const Settings::GameSettingsAsset* gameSettings = nullptr);

// RegisterGameScenes in pieces, for a start that must not hold the page for long: the
// constructor reads the build list and the rewards; each ReadNext reads the next model file
// or scene data file (false when none is left); RegisterInto reads what is left and registers.
// Faults are the same ContentErrors, from the piece that meets them. The game settings must
// outlive the reader.
class GameSceneReader {
 public:
  GameSceneReader(std::filesystem::path contentDir, const Settings::GameSettingsAsset* gameSettings);
  ~GameSceneReader();
  GameSceneReader(const GameSceneReader&) = delete;
  GameSceneReader& operator=(const GameSceneReader&) = delete;

  bool ReadNext();
  void RegisterInto(Engine::World& world);

 private:
  struct Shared;
  std::map<std::string, Engine::SceneBuilder> CodeScenes() const;

  std::filesystem::path contentDir_;
  const Settings::GameSettingsAsset* gameSettings_;
  std::unique_ptr<BuildListFile> buildList_;
  std::unique_ptr<ModelLibrary::Loader> modelLoader_;  // until every model is read
  std::unique_ptr<Shared> shared_;
  std::map<std::string, Engine::SceneBuilder> codeScenes_;
  size_t next_ = 0;  // the build list entry ReadNext looks at next
};

// The code builders, one per scene (each adds a Context, so the scene is injected). The
// first scene's builder is the boot's (game/boot/entry_point_scene.h).
// The loading screen: a PreparationView with a slider and two texts.
void BuildPreparationScene(Engine::Scene& scene);
// The start-up scene of the screens (HUD, remote control, finish, reward progress, see
// screens_scene.h) and GameService; the rewards are the built-in ones unless given (the
// game gives those of content/rewards.json).
void BuildUIScene(Engine::Scene& scene);
void BuildUISceneWith(Engine::Scene& scene, const RewardsFile& rewards);
// The start-up pipeline demonstration: PreparationExample, ShowCompletedAndFailedView with
// its "Completed" and "Failed" objects, and a loading screen of its own.
void BuildPreparationExampleScene(Engine::Scene& scene);

}  // namespace TessarinFramework::Game::Scenes
