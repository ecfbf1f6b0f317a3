#pragma once
// SceneManagementInstaller: binds the scene service into its container.
#include "engine/di/installer.h"

namespace TessarinFramework::Modules::SceneManagement {

class SceneManagementInstaller : public Engine::Di::Installer {
 public:
  // Binds SceneService as single and non-lazy (made from the bound SceneManagementSettings
  // and the engine's scene manager, which it binds too when nobody has).
  void InstallBindings() override;
};

}  // namespace TessarinFramework::Modules::SceneManagement
