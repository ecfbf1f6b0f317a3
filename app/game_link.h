#pragma once
// Where the executable meets the game: installing it into a World, starting it, checking
// its content, and the windowed run.
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"

namespace Engine {
class World;
}

namespace Racer {

class ReplayRecorder;
class RunObserver;
class VideoOut;

// The human bot's record, below the content folder.
inline constexpr const char* kHumanBotSettingsFile = "settings/HumanBot.json";

struct GameLaunch {
  std::filesystem::path contentDir;
  std::filesystem::path dataDir;
  const RacerOptions* options = nullptr;
  ReplayRecorder* recorder = nullptr;  // takes every frame of the run when it is recorded
  VideoOut* video = nullptr;           // takes every frame drawn when a video is made
};

// Installs the game (settings, whole-run container, build list, scene builders, bots).
void InstallGameInto(Engine::World& world, const GameLaunch& launch);
// The same install in pieces of a few dozen milliseconds at most, for a start that must not
// hold a page: each call does the next piece and returns false once the game is installed;
// it throws what InstallGameInto throws. The world must outlive the function.
std::function<bool()> GameInstallSteps(Engine::World& world, const GameLaunch& launch);
// Loads the first scene (or the boot scene of the game).
void StartGameIn(Engine::World& world, const GameLaunch& launch);
// Every problem found in the content folder, one line each.
std::vector<std::string> ValidateGameContent(const std::filesystem::path& contentDir);
// True for errors in authored content (exit code 3).
bool IsContentError(const std::exception& error);
// Makes what the window's drawing needs before the window opens (the fonts, the renderer's
// atlas), a piece a call, so that the page can do each in a task of its own: false once
// nothing is left.
bool PrepareGameWindow(Engine::World& world);
// Runs the game in a window until it is closed; returns the exit code.
int RunGameWindow(Engine::World& world, const GameLaunch& launch, const RunObserver& observer);

}  // namespace Racer
