/*
 * Publishes the scene's update service to other classes through its interface, and refuses to
 * install when none is set.
 */
#include "framework/modules/update_management/update_management_installer.h"

#include "engine/di/container.h"
#include "framework/modules/update_management/update_service.h"

namespace TessarinFramework::Modules::UpdateManagement {

void UpdateManagementInstaller::InstallBindings() {
  UpdateService* service = updateService_.Get();
  // Checked first because the binding below dereferences the pointer; the exception text names the
  // field to fill in.
  if (!service)
    throw Engine::Di::InjectionError(
        "UpdateManagementInstaller: no updateService is set; give it the UpdateService component of its scene");
  GetContainer().BindInterface<IUpdateService>(*service, /*nonLazy=*/true);
}

}  // namespace TessarinFramework::Modules::UpdateManagement
