#pragma once
// SceneLoadPreparation: a start-up pipeline step that loads one build scene.
#include <string>

#include "framework/modules/preparation_game/i_preparation_item.h"

namespace TessarinFramework::Modules::SceneManagement {
class SceneService;
}

namespace TessarinFramework::Game {

class SceneLoadPreparation : public Modules::PreparationGame::IPreparationItem {
 public:
  // The loading message starts as the scene's name. The service must outlive the step.
  SceneLoadPreparation(Modules::SceneManagement::SceneService& sceneService, int sceneIndex);

  std::string LoadingMessage() const override { return loadingMessage_; }
  void SetLoadingMessage(std::string message) { loadingMessage_ = std::move(message); }
  // Build index of the scene to load.
  int SceneIndex() const { return sceneIndex_; }

  // Loads the scene (excluded scenes are skipped) and succeeds when that is done; a scene
  // load never fails from the pipeline's point of view. The scene is loaded once: started
  // again, the step succeeds at once.
  void StartLoading(SuccessCallback onSuccess, FailedCallback onFailed) override;

 private:
  std::string loadingMessage_;
  Modules::SceneManagement::SceneService& sceneService_;
  int sceneIndex_;
  bool started_ = false;
};

}  // namespace TessarinFramework::Game
