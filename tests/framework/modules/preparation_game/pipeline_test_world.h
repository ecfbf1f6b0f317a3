/*
 * Builds a world in which the preparation pipeline can be run and observed, for use by the tests
 * of the service, the view and the example. The constructor creates the routine host and a project
 * context in the persistent scene, adds the two installers and then makes the project container
 * live. Tests reach the bound objects through accessors that resolve them from that container.
 */
#pragma once
// PipelineTestWorld: a TestWorld whose whole-run container holds a signal bus, the
// start-up pipeline and its routine host, as the project's installers arrange them.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/di/installer.h"
#include "engine/di/signal_bus.h"
#include "framework/modules/preparation_game/preparation_game_installer.h"
#include "framework/modules/preparation_game/preparation_game_service.h"
#include "framework/modules/preparation_game/preparation_routine_host.h"
#include "framework/modules/preparation_game/signals/preparation_signals.h"
#include "support/test_world.h"

namespace TessarinFramework::Modules::PreparationGame::Testing {

// Binds a bare signal bus (the game's CoreInstaller lives a layer above).
class BusInstaller : public Engine::Di::Installer {
 public:
  void InstallBindings() override {
    // The bus gets the world's own log, so what it logs lands where the test world can see it.
    GetContainer().BindInstance<Engine::Di::SignalBus>(std::make_shared<Engine::Di::SignalBus>(&GetWorld().GetLog()));
  }
};

class PipelineTestWorld : public Engine::Testing::TestWorld {
 public:
  PipelineTestWorld() {
    Engine::Scene& whole = Scenes().PersistentScene();
    auto& host = whole.CreateObject("PreparationRoutineHost").AddComponent<PreparationRoutineHost>();
    Engine::GameObject& project = whole.CreateObject("ProjectContext");
    auto& context = project.AddComponent<Engine::Di::Context>();
    context.AddInstaller(project.AddComponent<BusInstaller>());
    auto& installer = project.AddComponent<PreparationGameInstaller>();
    // The installer takes a pointer to a host that already exists, which is why the host is
    // created first.
    installer.SetRoutineHost(&host);
    context.AddInstaller(installer);
    // This comes last, since the context must have its installers and the host by the time the
    // project goes live.
    GetWorld().EnsureProjectLive();
  }

  // These accessors resolve on each call and hold nothing themselves, so they need the project
  // container that the constructor brought up.
  Engine::Di::SignalBus& Bus() { return GetWorld().ProjectContainer().Resolve<Engine::Di::SignalBus>(); }
  PreparationGameService& Pipeline() { return GetWorld().ProjectContainer().Resolve<PreparationGameService>(); }
  PreparationRoutineHost& Host() { return GetWorld().ProjectContainer().Resolve<PreparationRoutineHost>(); }
};

}  // namespace TessarinFramework::Modules::PreparationGame::Testing
