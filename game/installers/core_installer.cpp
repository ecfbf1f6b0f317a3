/*
 * Creates the signal bus, connects it to the world's log and trace, and binds it for other
 * installers to declare signals on.
 */
#include "game/installers/core_installer.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/di/signal_bus.h"

namespace TessarinFramework::Core {

void CoreInstaller::InstallBindings() {
  Engine::World& world = GetWorld();
  auto bus = std::make_shared<Engine::Di::SignalBus>(&world.GetLog());
  // The hook keeps a reference to the world, so the world must outlive the bus.
  bus->SetTraceHook([&world](const std::string& name, const nlohmann::json& data) {
    if (world.Tracing()) world.Trace({{"signal", name}, {"data", data}});
  });
  GetContainer().BindInstance<Engine::Di::SignalBus>(std::move(bus), /*nonLazy=*/true);
}

}  // namespace TessarinFramework::Core
