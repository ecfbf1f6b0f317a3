/*
 * Puts the asset's settings record into a container, where a record bound earlier takes precedence
 * over this one.
 */
#include "framework/modules/scene_management/scene_management_so_installer.h"

#include "engine/di/container.h"

namespace TessarinFramework::Modules::SceneManagement {

void SceneManagementSOInstaller::InstallBindings(Engine::Di::Container& container) {
  container.BindInstanceIfNotBound<SceneManagementSettings>(settings_);
}

}  // namespace TessarinFramework::Modules::SceneManagement
