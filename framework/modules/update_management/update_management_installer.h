#pragma once
// UpdateManagementInstaller: binds the scene's UpdateService under IUpdateService.
#include "engine/core/handle.h"
#include "engine/di/installer.h"

namespace TessarinFramework::Modules::UpdateManagement {

class UpdateService;

class UpdateManagementInstaller : public Engine::Di::Installer {
 public:
  // The service component in the scene (set where the scene is authored).
  void SetUpdateService(UpdateService* updateService) { updateService_ = updateService; }

  // Binds the given service under IUpdateService only (not its class), single and
  // non-lazy. Throws Engine::Di::InjectionError when no service was given.
  void InstallBindings() override;

 private:
  Engine::Weak<UpdateService> updateService_;
};

}  // namespace TessarinFramework::Modules::UpdateManagement
