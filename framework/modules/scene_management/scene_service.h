#pragma once
// SceneService: the only way the game loads and unloads scenes.
//
// It reads the engine's build list, tells level scenes apart from the others by the
// name patterns of its settings, protects the first scene and the excluded scenes from
// accidental loads and unloads, and loads every scene additively, so the first scene
// and the start-up scenes stay loaded while level scenes come and go. It keeps no state
// besides its settings: every query walks the build list again.
//
// Completion callbacks run on the main thread in the frame the engine finishes the
// operation, or at once, inside the call, when the operation is skipped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/modules/scene_management/scene_management_settings.h"

namespace Engine {
class Scene;
class SceneManager;
}  // namespace Engine

namespace TessarinFramework::Modules::SceneManagement {

class SceneService {
 public:
  // Called once when an operation is done or skipped; may be empty.
  using Callback = std::function<void()>;

  // Name the unload falls back to when the scene asked for is not loaded.
  static constexpr const char* kFallbackUnloadScene = "CreatorCharacterScene";

  // Keeps a copy of the settings; scenes are reached through the engine's scene manager.
  SceneService(const SceneManagementSettings& settings, Engine::SceneManager& scenes);

  // Name of the build scene with that index: the path without folders and extension.
  std::string GetSceneName(int sceneIndex) const;
  // Build index of the first build scene with that name, or -1.
  int GetSceneIndex(const std::string& sceneName) const;
  // Build indexes start-up must not load: the first scene (always, even -1), then the
  // excluded scenes found in the build list, in list order.
  std::vector<int> GetSceneIndexExclude() const;
  // Build indexes of the level scenes, ascending, each once.
  std::vector<int> GetLevelsIndexes() const;

  // Loads a build scene additively and makes it the active scene; excluded names are
  // skipped (unless ignoreExcludes). A name outside the build list never completes.
  void LoadScene(int sceneIndex, bool ignoreExcludes, Callback onComplete = {});
  void LoadScene(const std::string& sceneName, bool ignoreExcludes, Callback onComplete = {});
  // Unloads a loaded scene; a name that is not loaded turns to "CreatorCharacterScene".
  void UnloadScene(const std::string& sceneName, bool ignoreExcludes, Callback onComplete = {});
  // Unloads the scene given by its handle (nullptr: nothing to unload, completes at once).
  void UnloadScene(Engine::Scene* scene, bool ignoreExcludes, Callback onComplete = {});

  // The settings the service was made with.
  const SceneManagementSettings& Settings() const { return settings_; }

 private:
  // The settings' level name patterns, compiled (kept in the source file).
  struct LevelPatterns;

  bool IsProtected(const std::string& sceneName) const;

  SceneManagementSettings settings_;
  Engine::SceneManager& scenes_;
  std::shared_ptr<const LevelPatterns> levelPatterns_;  // never changes once made: copies share it
};

}  // namespace TessarinFramework::Modules::SceneManagement
