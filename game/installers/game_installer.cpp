/*
 * Prepares what the whole run shares: the signals are declared on a bus that another installer has
 * already bound, then the remote configuration, the test service and the levels manager are bound.
 * The order matters, as each step can rely on the ones before it.
 */
#include "game/installers/game_installer.h"

#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"
#include "engine/sdk/remote_config.h"
#include "game/managers/levels_manager.h"
#include "game/services/ab_test_service.h"
#include "game/signals/signal_trace_data.h"

namespace TessarinFramework::Game {

void GameInstaller::InstallBindings() {
  Engine::Di::Container& container = GetContainer();
  // Resolved and not created here, so CoreInstaller's binding has to be in place first.
  auto& bus = container.Resolve<Engine::Di::SignalBus>("GameInstaller");
  using namespace Signals;
  bus.DeclareSignal<LevelLoadingSignal>();
  bus.DeclareSignal<LevelLoadedSignal>();
  bus.DeclareSignal<GameInitializedSignal>();
  bus.DeclareSignal<ContinueSignal>();
  bus.DeclareSignal<CarBuildSignal>();
  bus.DeclareSignal<CarBuildedSignal>();
  bus.DeclareSignal<RaceCountdownSignal>();
  bus.DeclareSignal<RaceStartSignal>();
  bus.DeclareSignal<CircleCompleteSignal>();
  bus.DeclareSignal<LevelCompletedSignal>();
  bus.DeclareSignal<PlayerChangedPlaceSignal>();
  bus.DeclareSignal<CarResetSignal>();
  bus.DeclareSignal<CarFailSignal>();
  // The remote values come from the SDK's remote configuration; a run that configured none
  // (tests, tools) serves the keys' defaults.
  if (!container.HasBinding<Engine::Sdk::RemoteConfig>())
    container.BindInstance<Engine::Sdk::RemoteConfig>(GetWorld().System<Engine::Sdk::RemoteConfig>());
  // Bound after the remote configuration, which this service reads its values from and which the
  // check above guarantees is present.
  container.BindSingle<Services::ABTestService>(/*nonLazy=*/true);
  container.BindFromHierarchy<Managers::LevelsManager>(/*nonLazy=*/true);
}

}  // namespace TessarinFramework::Game
