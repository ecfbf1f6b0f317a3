#pragma once
// SceneManagementSOInstaller: the settings asset that holds the scene service's settings.
#include <memory>

#include "engine/di/installer.h"
#include "framework/modules/scene_management/scene_management_settings.h"

namespace TessarinFramework::Modules::SceneManagement {

class SceneManagementSOInstaller : public Engine::Di::AssetInstaller {
 public:
  // Where an editor lists the asset, and the name its file takes.
  static constexpr const char* kMenuEntry = "Game/Settings/SceneManagement";
  static constexpr const char* kDefaultAssetName = "SceneManagementSettings";

  // An asset holding a newly made record (its defaults).
  SceneManagementSOInstaller() = default;
  // An asset holding the authored record.
  explicit SceneManagementSOInstaller(SceneManagementSettings settings)
      : settings_(std::make_shared<SceneManagementSettings>(std::move(settings))) {}

  // Binds the record as a given instance, unless the container binds one already.
  void InstallBindings(Engine::Di::Container& container) override;

  // The held record (shared read-only with everyone it is bound to).
  const SceneManagementSettings& Settings() const { return *settings_; }

 private:
  std::shared_ptr<SceneManagementSettings> settings_ = std::make_shared<SceneManagementSettings>();
};

}  // namespace TessarinFramework::Modules::SceneManagement
