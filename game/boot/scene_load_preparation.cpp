#include "game/boot/scene_load_preparation.h"

#include "framework/modules/scene_management/scene_service.h"

namespace TessarinFramework::Game {

SceneLoadPreparation::SceneLoadPreparation(Modules::SceneManagement::SceneService& sceneService, int sceneIndex)
    : loadingMessage_(sceneService.GetSceneName(sceneIndex)), sceneService_(sceneService), sceneIndex_(sceneIndex) {}

void SceneLoadPreparation::StartLoading(SuccessCallback onSuccess, FailedCallback /*onFailed*/) {
  sceneService_.LoadScene(sceneIndex_, false, [onSuccess = std::move(onSuccess)] {
    if (onSuccess) onSuccess();
  });
}

}  // namespace TessarinFramework::Game
