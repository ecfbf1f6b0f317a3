#pragma once
// The game's scenes: the build list from content/build_list.json, the code-built scenes
// registered by name, and the scene data files (level scenes) read up front.
#include <filesystem>

#include "game/content/game_settings_asset.h"
#include "game/content/rewards_file.h"

namespace Engine {
class Scene;
class World;
}  // namespace Engine

namespace TessarinFramework::Game::Scenes {

// Reads <contentDir>/build_list.json and every scene data file it lists, sets the world's
// build list, registers the code builders and a file builder for the data files. Any
// fault of the content is a ContentError naming the file, before anything is loaded; with
// the game settings, the level files' car and driving-profile ids are checked against them.
void RegisterGameScenes(Engine::World& world, const std::filesystem::path& contentDir,
                        const Settings::GameSettingsAsset* gameSettings = nullptr);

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
