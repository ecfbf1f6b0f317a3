#pragma once
// CoreInstaller: the signal bus of its container.
#include "engine/di/installer.h"

namespace TessarinFramework::Core {

class CoreInstaller : public Engine::Di::Installer {
 public:
  // Binds a new signal bus, with no signal declared. It logs to the world's log and hands
  // every fired signal to the world's trace as {"signal": name, "data": {...}}.
  void InstallBindings() override;
};

}  // namespace TessarinFramework::Core
