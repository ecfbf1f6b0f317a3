/*
 * Binds the scene service, together with the engine's scene manager it is built on, into the
 * installer's container.
 */
#include "framework/modules/scene_management/scene_management_installer.h"

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/di/container.h"
#include "framework/modules/scene_management/scene_service.h"

namespace TessarinFramework::Modules::SceneManagement {

void SceneManagementInstaller::InstallBindings() {
  Engine::Di::Container& container = GetContainer();
  // A scene manager bound earlier is kept; the service's constructor takes one, so this binding is
  // settled first.
  if (!container.HasBinding<Engine::SceneManager>()) container.BindInstance<Engine::SceneManager>(GetWorld().Scenes());
  container.BindSingle<SceneService>(/*nonLazy=*/true);
}

}  // namespace TessarinFramework::Modules::SceneManagement
