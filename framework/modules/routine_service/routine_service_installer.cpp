#include "framework/modules/routine_service/routine_service_installer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "framework/modules/routine_service/routine_service.h"

namespace TessarinFramework::Modules::RoutineService {

void RoutineServiceInstaller::InstallBindings() {
  Engine::Di::Container& project = ProjectContainer();
  if (project.HasBinding<IRoutineRunner>(/*includeParents=*/false)) {
    GetWorld().GetLog().Debug("RoutineService", "IRoutineRunner is bound already; no second runner is made");
    return;
  }
  // The whole-run scene survives every scene change, which is what the runner is for.
  Engine::GameObject& object = GetWorld().Scenes().PersistentScene().CreateObject(kObjectName);
  auto& service = object.AddComponent<RoutineService>();
  project.BindInterface<IRoutineRunner>(service, /*nonLazy=*/true);
}

}  // namespace TessarinFramework::Modules::RoutineService
