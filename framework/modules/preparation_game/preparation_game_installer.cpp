/*
 * Wires the start-up pipeline into the container. The three signals are declared on the bus first,
 * then the routine host is bound as an existing instance, and last the service whose constructor
 * takes both the bus and the host.
 */
#include "framework/modules/preparation_game/preparation_game_installer.h"

#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "framework/modules/preparation_game/preparation_game_service.h"
#include "framework/modules/preparation_game/preparation_routine_host.h"
#include "framework/modules/preparation_game/signals/signal_trace_data.h"

namespace TessarinFramework::Modules::PreparationGame {

void PreparationGameInstaller::InstallBindings() {
  Engine::Di::Container& container = GetContainer();
  auto& bus = container.Resolve<Engine::Di::SignalBus>("PreparationGameInstaller");
  const Engine::Di::SignalDeclaration optional{.optionalSubscriber = true};
  bus.DeclareSignal<PreparationStatusSignal>(optional);
  bus.DeclareSignal<PreparationCompletedSignal>(optional);
  bus.DeclareSignal<PreparationFailedSignal>(optional);
  // The handle is weak, so the host is fetched and tested here. Without one the throw comes before
  // either binding is made, though the signals are already declared by then.
  PreparationRoutineHost* host = routineHost_.Get();
  if (!host)
    throw Engine::Di::InjectionError(
        "PreparationGameInstaller: no routineHost is set; give it the PreparationRoutineHost of the whole-run objects");
  container.BindInstance<PreparationRoutineHost>(*host, /*nonLazy=*/true);
  container.BindSingle<PreparationGameService>(/*nonLazy=*/true);
}

}  // namespace TessarinFramework::Modules::PreparationGame
