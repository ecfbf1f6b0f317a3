#include "game/boot/scene_load_preparation.h"

#include <utility>

#include "framework/modules/scene_management/scene_service.h"

namespace TessarinFramework::Game {

SceneLoadPreparation::SceneLoadPreparation(Modules::SceneManagement::SceneService& sceneService, int sceneIndex)
    : loadingMessage_(sceneService.GetSceneName(sceneIndex)), sceneService_(sceneService), sceneIndex_(sceneIndex) {}

void SceneLoadPreparation::StartLoading(SuccessCallback onSuccess, FailedCallback /*onFailed*/) {
  // Started again (a scene ran the pipeline anew from its first step): the scene is loaded
  // or on its way already, and a second copy of it would run its own start once more.
  if (std::exchange(started_, true)) {
    if (onSuccess) onSuccess();
    return;
  }
  sceneService_.LoadScene(sceneIndex_, false, [onSuccess = std::move(onSuccess)] {
    if (onSuccess) onSuccess();
  });
}

}  // namespace TessarinFramework::Game
