#pragma once
// RoutineServiceInstaller: makes the whole-run RoutineService and binds it in the project container.
#include "engine/di/installer.h"

namespace TessarinFramework::Modules::RoutineService {

class RoutineServiceInstaller : public Engine::Di::Installer {
 public:
  // Name of the object it makes.
  static constexpr const char* kObjectName = "RoutineService";

  // Creates the object "RoutineService" in the whole-run scene with a RoutineService
  // component and binds that component under IRoutineRunner, single and non-lazy, in the
  // project container, whichever container this installer belongs to. A second
  // installer (a scene loaded again) finds the runner bound and makes no second one.
  void InstallBindings() override;
};

}  // namespace TessarinFramework::Modules::RoutineService
