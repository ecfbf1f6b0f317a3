#pragma once
// SceneManager: the build list, scene builders, and asynchronous loads and unloads.
//
// A load or unload requested in one frame completes in a later frame (the next one), at
// the scene-operation stage of World::Step: a loaded scene's objects then exist, its
// container has been built, every component in it has been injected and has had its
// created/enabled moments; after that the operation's completion callbacks run.
// Requests made between frames complete in the next frame. Every operation completes,
// failed ones too (unknown scene, a builder that throws, a container that cannot be
// built: the scene is then unloaded again and the error logged).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

class Scene;
class World;

enum class LoadMode { Additive, Single };

// One asynchronous scene load or unload.
class SceneOperation {
 public:
  enum class Kind { Load, Unload };
  SceneOperation(Kind kind, std::string sceneName) : kind_(kind), sceneName_(std::move(sceneName)) {}

  Kind GetKind() const { return kind_; }
  const std::string& SceneName() const { return sceneName_; }
  bool IsDone() const { return done_; }
  // 0 until done, then 1.
  float Progress() const { return done_ ? 1.f : 0.f; }
  // True when the load could not be carried out (unknown scene, builder or container
  // failure); it still completes.
  bool Failed() const { return failed_; }
  // The loaded scene once done (loads only; nullptr after it has been unloaded again).
  Scene* GetScene() const;
  // Adds a completion callback; runs at once if the operation is already done.
  void OnCompleted(std::function<void(SceneOperation&)> callback);

 private:
  friend class SceneManager;
  // Marks it done and runs the callbacks; one that throws is reported and the rest run.
  void Complete(const std::function<void(const std::string&)>& report);

  Kind kind_;
  std::string sceneName_;
  LoadMode mode_ = LoadMode::Additive;
  int buildIndex_ = -1;
  int64_t requestFrame_ = 0;  // frame count when requested; completes in a later frame
  Scene* target_ = nullptr;   // for unloads: the scene; for loads: set on completion
  std::weak_ptr<bool> sceneAlive_;
  bool done_ = false;
  bool failed_ = false;
  std::vector<std::function<void(SceneOperation&)>> callbacks_;
};

using SceneOperationPtr = std::shared_ptr<SceneOperation>;
// Fills a freshly made scene with its objects (no moments run while it builds).
using SceneBuilder = std::function<void(Scene&)>;
// Builds scenes from data files; returns false if it does not know the path.
using SceneFileBuilder = std::function<bool(const std::string& path, Scene&)>;

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  // The ordered scene paths; a scene's name is its file name without folders and extension.
  void SetBuildList(std::vector<std::string> paths);
  const std::vector<std::string>& BuildList() const { return buildList_; }
  int SceneCountInBuildList() const { return static_cast<int>(buildList_.size()); }
  // The path at a build index, or "" when out of range.
  std::string ScenePathByBuildIndex(int index) const;
  // Build index of a scene name or path, or -1.
  int BuildIndexOf(std::string_view nameOrPath) const;
  static std::string NameFromPath(std::string_view path);

  // Builders by scene name; for other scenes the file builder is asked with the path.
  void RegisterBuilder(std::string sceneName, SceneBuilder builder);
  void SetFileBuilder(SceneFileBuilder builder) { fileBuilder_ = std::move(builder); }

  SceneOperationPtr LoadAsync(std::string_view nameOrPath, LoadMode mode = LoadMode::Additive);
  SceneOperationPtr LoadAsync(int buildIndex, LoadMode mode = LoadMode::Additive);
  // Starts unloading a loaded scene; returns nullptr (and starts nothing) if it is not loaded.
  SceneOperationPtr UnloadAsync(std::string_view name);
  SceneOperationPtr UnloadAsync(Scene& scene);
  // Loads at once (the first scene, before the first frame); returns the scene.
  Scene* LoadNow(std::string_view nameOrPath);

  Scene* GetActiveScene() const { return active_; }
  bool SetActiveScene(Scene& scene);
  Scene* GetSceneByName(std::string_view name) const;
  std::vector<Scene*> LoadedScenes() const;
  int LoadedCount() const { return static_cast<int>(loaded_.size()); }
  bool IsLoaded(const Scene& scene) const;
  // The whole-run scene: objects in it survive every scene change.
  Scene& PersistentScene() { return *persistent_; }
  bool HasPendingOperations() const { return !pending_.empty(); }

  // World stage: completes the operations requested before this stage began.
  void CompletePending();
  // World stage end: releases scenes unloaded during this frame.
  void ReleaseUnloaded();
  // Unloads everything (end of run).
  void UnloadAllNow();

 private:
  void CompleteLoad(SceneOperation& op);
  void Finish(SceneOperation& op);
  // Runs a scene builder; false (error logged) when it throws.
  bool Build(SceneOperation& op, Scene& scene);
  void Fail(SceneOperation& op, Scene& scene);
  void CompleteUnload(SceneOperation& op);
  void UnloadNow(Scene& scene);
  void Trace(const char* what, const std::string& name);

  World& world_;
  std::vector<std::string> buildList_;
  std::unordered_map<std::string, SceneBuilder> builders_;
  SceneFileBuilder fileBuilder_;
  std::vector<std::unique_ptr<Scene>> loaded_;
  std::vector<std::unique_ptr<Scene>> released_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<SceneOperationPtr> pending_;
  std::vector<std::pair<Scene*, std::shared_ptr<bool>>> sceneTokens_;  // liveness for operations
};

}  // namespace Engine
