/*
 * Translates between build indexes and scene names, picks out the level scenes, and loads or
 * unloads scenes through the engine's SceneManager. Loading by index goes through the name, and
 * unloading by name goes through the loaded scene, so each pair shares one protection check. A
 * request refused for a protected scene still calls onComplete, at once, so a waiting caller
 * carries on.
 */
#include "framework/modules/scene_management/scene_service.h"

#include <algorithm>
#include <cctype>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "framework/modules/scene_management/name_pattern.h"

namespace TessarinFramework::Modules::SceneManagement {

// One matching pattern is enough, and an empty list matches nothing. Search is not anchored, so
// "Level\d+" also takes "OldLevel12b".
struct SceneService::LevelPatterns {
  std::vector<NamePattern> patterns;

  bool Match(const std::string& name) const {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const NamePattern& pattern) { return pattern.Search(name); });
  }
};

namespace {
// An empty text counts as blank. The unsigned char parameter matters: isspace is undefined for
// negative values.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

SceneService::SceneService(const SceneManagementSettings& settings, Engine::SceneManager& scenes)
    : settings_(settings), scenes_(scenes) {
  // The patterns never change at run time, so they are compiled once.
  auto compiled = std::make_shared<LevelPatterns>();
  // A malformed pattern throws std::invalid_argument from here, and no service is made.
  for (const std::string& pattern : settings_.LevelNamePatterns()) compiled->patterns.emplace_back(pattern);
  levelPatterns_ = std::move(compiled);
}

// "Scenes/Level3.scene" gives "Level3". The folder is cut first, so a dot in a folder name does no
// harm.
std::string SceneService::GetSceneName(int sceneIndex) const {
  const std::string path = scenes_.ScenePathByBuildIndex(sceneIndex);
  const size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// Exact comparison; the lowest index wins when names repeat, and -1 means no such scene.
int SceneService::GetSceneIndex(const std::string& sceneName) const {
  for (int i = 0; i < scenes_.SceneCountInBuildList(); ++i)
    if (GetSceneName(i) == sceneName) return i;
  return -1;
}

// The first entry is the first scene's index, -1 if it is not in the build list; further names
// that are not found are left out.
std::vector<int> SceneService::GetSceneIndexExclude() const {
  std::vector<int> indexes{GetSceneIndex(settings_.FirstSceneName())};
  for (const std::string& name : settings_.ExcludeSceneNames())
    if (const int index = GetSceneIndex(name); index >= 0) indexes.push_back(index);
  return indexes;
}

std::vector<int> SceneService::GetLevelsIndexes() const {
  std::vector<int> indexes;
  for (int i = 0; i < scenes_.SceneCountInBuildList(); ++i) {
    const std::string name = GetSceneName(i);
    // Without this, a pattern such as ".*" would match a scene with an empty name.
    if (IsBlank(name)) continue;
    if (levelPatterns_->Match(name)) indexes.push_back(i);
  }
  return indexes;
}

bool SceneService::IsProtected(const std::string& sceneName) const {
  const auto& excluded = settings_.ExcludeSceneNames();
  return sceneName == settings_.FirstSceneName() ||
         std::find(excluded.begin(), excluded.end(), sceneName) != excluded.end();
}

void SceneService::LoadScene(int sceneIndex, bool ignoreExcludes, Callback onComplete) {
  LoadScene(GetSceneName(sceneIndex), ignoreExcludes, std::move(onComplete));
}

void SceneService::LoadScene(const std::string& sceneName, bool ignoreExcludes, Callback onComplete) {
  if (!ignoreExcludes && IsProtected(sceneName)) {
    if (onComplete) onComplete();
    return;
  }
  // Memory is released deterministically here (scene objects go at the end of the frame
  // they were unloaded in), so there is no collection to force before a load.
  Engine::SceneOperationPtr operation = scenes_.LoadAsync(sceneName, Engine::LoadMode::Additive);
  // The callback captures the manager instead of this, so it does not touch the service when it
  // runs later.
  Engine::SceneManager& scenes = scenes_;
  operation->OnCompleted([&scenes, sceneName, onComplete = std::move(onComplete)](Engine::SceneOperation& op) {
    // The engine has already reported an unknown scene; such a load never completes here.
    if (op.Failed()) return;
    // The scene this operation made, even when another scene of that name is loaded too.
    Engine::Scene* scene = op.GetScene() ? op.GetScene() : scenes.GetSceneByName(sceneName);
    // Done before onComplete, so the callback already finds the new scene active.
    if (scene) scenes.SetActiveScene(*scene);
    if (onComplete) onComplete();
  });
}

void SceneService::UnloadScene(const std::string& sceneName, bool ignoreExcludes, Callback onComplete) {
  Engine::Scene* scene = scenes_.GetSceneByName(sceneName);
  // The protection check then applies to this fallback scene's name, not to the name asked for.
  if (!scene) scene = scenes_.GetSceneByName(kFallbackUnloadScene);
  UnloadScene(scene, ignoreExcludes, std::move(onComplete));
}

void SceneService::UnloadScene(Engine::Scene* scene, bool ignoreExcludes, Callback onComplete) {
  if (scene && !ignoreExcludes && IsProtected(scene->Name())) {
    if (onComplete) onComplete();
    return;
  }
  Engine::SceneOperationPtr operation = scene ? scenes_.UnloadAsync(*scene) : nullptr;
  // Covers both a null scene and an unload the manager returned no operation for: onComplete runs
  // at once.
  if (!operation) {
    if (onComplete) onComplete();
    return;
  }
  operation->OnCompleted([onComplete = std::move(onComplete)](Engine::SceneOperation&) {
    if (onComplete) onComplete();
  });
}

}  // namespace TessarinFramework::Modules::SceneManagement
