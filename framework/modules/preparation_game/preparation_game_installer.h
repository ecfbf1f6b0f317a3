#pragma once
// PreparationGameInstaller: the start-up pipeline, its routine host and its three signals.
#include "engine/core/handle.h"
#include "engine/di/installer.h"

namespace TessarinFramework::Modules::PreparationGame {

class PreparationRoutineHost;

class PreparationGameInstaller : public Engine::Di::Installer {
 public:
  // The host the pipeline runs on; set when the whole-run objects are made.
  void SetRoutineHost(PreparationRoutineHost* routineHost) { routineHost_ = routineHost; }

  // Declares PreparationStatusSignal, PreparationCompletedSignal and PreparationFailedSignal
  // as optional-subscriber (the bus must be bound already), binds the routine host from the
  // given instance and PreparationGameService, both single and non-lazy.
  void InstallBindings() override;

 private:
  Engine::Weak<PreparationRoutineHost> routineHost_;
};

}  // namespace TessarinFramework::Modules::PreparationGame
