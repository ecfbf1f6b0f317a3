#pragma once
// Names of the scenes the game's code refers to or builds.
namespace TessarinFramework::Game::Scenes {

// The first scene (build index 0): holds EntryPoint, which runs the boot.
inline constexpr const char* kEntryPointScene = "EntryPointScene";
// The loading screen, shown while start-up runs; excluded from the start-up pass.
inline constexpr const char* kPreparationScene = "PreparationScene";
// The start-up scene of the screens and the whole-game services (GameService, ...).
inline constexpr const char* kUIScene = "UIScene";
// The demonstration of the start-up pipeline; excluded, run with --scene.
inline constexpr const char* kPreparationExampleScene = "PreparationExampleScene";

}  // namespace TessarinFramework::Game::Scenes
