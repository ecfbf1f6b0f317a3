#pragma once
// The screens of the start-up UI scene: the race HUD ("HUDCanvas"), the remote control
// (holder "RemoteControl" with its body "Remote Control", drawn by an overlay camera of
// its own far below the tracks), the finish screen and the reward-progress screen, each
// with its controller on an object of its own and its view installer in the scene's
// Context.
//
// Call it before the scene's GameService is made: the controllers then subscribe to
// ContinueSignal first, so the progress screen and the ads see a finish continue before
// the game service moves the level number on.
#include "game/content/rewards_file.h"

namespace Engine {
class GameObject;
class Scene;
namespace Di {
class Context;
}
}  // namespace Engine

namespace TessarinFramework::Game::Scenes {

// Names of the screens' objects.
inline constexpr const char* kHUDCanvas = "HUDCanvas";
inline constexpr const char* kRemoteControlCamera = "RemoteControlCamera";
inline constexpr const char* kRemoteControlHolder = "RemoteControl";
inline constexpr const char* kFinishCanvas = "FinishCanvas";
inline constexpr const char* kCollectProgressCanvas = "CollectProgressCanvas";
// The renderer layer of the remote control's meshes (its camera draws only this layer).
inline constexpr int kRemoteControlLayer = 5;

// Makes the four screens in the scene and adds their installers to the context.
void BuildScreens(Engine::Scene& scene, Engine::Di::Context& context, const RewardsFile& rewards);

}  // namespace TessarinFramework::Game::Scenes
