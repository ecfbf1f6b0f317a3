#pragma once
// The models of the content the build was made from (content/models/), read once per test
// binary and kept: for tests that build levels or presentation scenes with the real models.
#include <memory>

#include "game/content/model_library.h"

namespace TessarinFramework::Game::Testing {

inline const Scenes::ModelLibrary& ShippedModels() {
  static const auto library = std::make_shared<const Scenes::ModelLibrary>(
      Scenes::ModelLibrary::LoadFromFolder(std::filesystem::path(RACER_CONTENT_DIR) / "models"));
  return *library;
}

}  // namespace TessarinFramework::Game::Testing
