#pragma once
// The whole-run overlay over every screen: the start countdown in the middle of the race
// view, and the settings button (below the right-hand HUD row, clear of the HUD rows and
// of the remote control) with its panel.
namespace Engine {
class World;
}

namespace TessarinFramework::Game::Scenes {

inline constexpr const char* kGameOverlayCanvas = "GameOverlay";
inline constexpr int kGameOverlaySortingOrder = 50;  // above the game's screens, below start-up

// Makes the overlay in the whole-run scene. Call once, before the first frame.
void BuildGameOverlay(Engine::World& world);

}  // namespace TessarinFramework::Game::Scenes
