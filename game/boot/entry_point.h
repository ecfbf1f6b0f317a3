#pragma once
// EntryPoint: the boot, run from the injection of the first scene.
//
// With the loading screen it loads "PreparationScene" (ignoring the exclusion list),
// then fills the start-up pipeline with one SceneLoadPreparation for every build scene
// that is neither a level scene nor excluded, a step that starts loading the current
// level, and a step that unloads "PreparationScene" and fires GameInitializedSignal when
// that unload completes; then runs it. Without the loading screen it starts every one of
// those scene loads and the current level at once, and fires no start-up signal.
//
// The boot settles whatever the settings say: start-up never loads the first build scene or
// "PreparationScene" (the content check refuses settings that would), a second entry point
// (in another copy of the first scene) does nothing, and each of the boot's steps does its
// work once, even when a scene runs the pipeline again from its first step.
#include "engine/core/component.h"
// The injected parameters are complete here, so AddComponent can inject anywhere.
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "framework/modules/preparation_game/preparation_game_service.h"
#include "framework/modules/scene_management/scene_service.h"
#include "game/managers/levels_manager.h"

namespace TessarinFramework::Game {

class EntryPoint : public Engine::Component {
 public:
  // Scene that holds the loading screen.
  static constexpr const char* kPreparationSceneName = "PreparationScene";

  // Boot with the loading screen and the pipeline (= true), or without.
  bool usePreparationScene = true;

  // Injected: performs the whole boot. Nothing else happens on this component.
  void Constructor(Engine::Di::SignalBus& signalBus,
                   Modules::PreparationGame::PreparationGameService& preparationGameService,
                   Modules::SceneManagement::SceneService& sceneService, Managers::LevelsManager& levelsManager);
};

}  // namespace TessarinFramework::Game
