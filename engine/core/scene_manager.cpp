/*
 * Queues scene loads and unloads as shared operations and carries them out when CompletePending
 * runs in a later frame; LoadNow takes its operation back out of the queue and completes it on the
 * spot. A load puts the new scene into loaded_, lets a builder fill it, then has the world make it
 * live, and a failure on the way unloads it again. Unloaded scenes move to released_ and stay
 * allocated until ReleaseUnloaded, so references to them hold until then.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Engine {

// The token decides, not target_, which may point to a scene already freed. An operation that
// never got a token, such as an unload, counts as expired and yields nullptr.
Scene* SceneOperation::GetScene() const { return sceneAlive_.expired() ? nullptr : target_; }

void SceneOperation::OnCompleted(std::function<void(SceneOperation&)> callback) {
  if (!callback) return;
  if (done_)
    callback(*this);
  else
    callbacks_.push_back(std::move(callback));
}

void SceneOperation::Complete(const std::function<void(const std::string&)>& report) {
  // Set before the callbacks run, so one that calls OnCompleted on this operation has its new
  // callback run at once instead of being added to a list nobody will read again.
  done_ = true;
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& callback : callbacks) {
    try {
      callback(*this);
    } catch (const std::exception& e) {
      if (report) report(e.what());
    }
  }
}

// The persistent scene is kept outside loaded_, so IsLoaded is false for it, and neither
// SetActiveScene nor UnloadAsync accepts it.
SceneManager::SceneManager(World& world)
    : world_(world), persistent_(std::make_unique<Scene>(world, "DontDestroyOnLoad", "", -1)) {}

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(std::vector<std::string> paths) { buildList_ = std::move(paths); }

std::string SceneManager::ScenePathByBuildIndex(int index) const {
  return index >= 0 && index < SceneCountInBuildList() ? buildList_[static_cast<size_t>(index)] : "";
}

std::string SceneManager::NameFromPath(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // Only the last extension goes: "levels/cave.v2.json" gives "cave.v2". A dot in first place is
  // kept, so ".json" stays ".json" rather than becoming empty.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

int SceneManager::BuildIndexOf(std::string_view nameOrPath) const {
  for (int i = 0; i < SceneCountInBuildList(); ++i) {
    const std::string& path = buildList_[static_cast<size_t>(i)];
    // The first match wins, so of two paths with the same file name the later one can be reached
    // only by its full path or index.
    if (path == nameOrPath || NameFromPath(path) == nameOrPath) return i;
  }
  return -1;
}

void SceneManager::RegisterBuilder(std::string sceneName, SceneBuilder builder) {
  builders_[std::move(sceneName)] = std::move(builder);
}

SceneOperationPtr SceneManager::LoadAsync(std::string_view nameOrPath, LoadMode mode) {
  const int index = BuildIndexOf(nameOrPath);
  auto op = std::make_shared<SceneOperation>(
      SceneOperation::Kind::Load, index >= 0 ? NameFromPath(buildList_[size_t(index)]) : std::string(nameOrPath));
  op->mode_ = mode;
  op->buildIndex_ = index;
  op->requestFrame_ = world_.GetTime().FrameCount();
  if (index < 0) {
    world_.GetLog().Error("Scenes", "scene '" + std::string(nameOrPath) +
                                        "' is not in the build list; add it to content/build_list.json");
    // A failed request is still queued, so the caller gets an operation to attach callbacks to,
    // and they run at the same stage as those of a successful load.
    op->failed_ = true;
  }
  pending_.push_back(op);
  Trace("load requested", op->SceneName());
  return op;
}

SceneOperationPtr SceneManager::LoadAsync(int buildIndex, LoadMode mode) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildList()) {
    auto op = std::make_shared<SceneOperation>(SceneOperation::Kind::Load, "#" + std::to_string(buildIndex));
    world_.GetLog().Error("Scenes", "build index " + std::to_string(buildIndex) + " is out of range (0.." +
                                        std::to_string(SceneCountInBuildList() - 1) + ")");
    op->failed_ = true;
    op->requestFrame_ = world_.GetTime().FrameCount();
    pending_.push_back(op);
    return op;
  }
  return LoadAsync(buildList_[static_cast<size_t>(buildIndex)], mode);
}

SceneOperationPtr SceneManager::UnloadAsync(std::string_view name) {
  Scene* scene = GetSceneByName(name);
  return scene ? UnloadAsync(*scene) : nullptr;
}

SceneOperationPtr SceneManager::UnloadAsync(Scene& scene) {
  if (!IsLoaded(scene) || scene.unloading_) return nullptr;
  // The unloading_ flag is set only when the unload is carried out, so a request still waiting has
  // to be looked for in the queue. A second request for the same scene gets nullptr.
  for (const auto& op : pending_)
    if (op->kind_ == SceneOperation::Kind::Unload && op->target_ == &scene) return nullptr;
  auto op = std::make_shared<SceneOperation>(SceneOperation::Kind::Unload, scene.Name());
  op->target_ = &scene;
  op->requestFrame_ = world_.GetTime().FrameCount();
  pending_.push_back(op);
  Trace("unload requested", scene.Name());
  return op;
}

Scene* SceneManager::LoadNow(std::string_view nameOrPath) {
  world_.EnsureProjectLive();
  SceneOperationPtr op = LoadAsync(nameOrPath, LoadMode::Additive);
  // Without this, CompletePending would complete the same operation again in a later frame and
  // build the scene twice.
  pending_.erase(std::remove(pending_.begin(), pending_.end(), op), pending_.end());
  if (op->failed_) {
    Finish(*op);
    return nullptr;
  }
  CompleteLoad(*op);
  // Gives nullptr if building or going live failed, because UnloadNow has dropped the scene's
  // token by then.
  return op->GetScene();
}

bool SceneManager::SetActiveScene(Scene& scene) {
  if (!IsLoaded(scene) || scene.unloading_) return false;
  active_ = &scene;
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& scene : loaded_)
    if (!scene->unloading_ && (scene->Name() == name || scene->Path() == name)) return scene.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& scene : loaded_) out.push_back(scene.get());
  return out;
}

bool SceneManager::IsLoaded(const Scene& scene) const {
  return std::any_of(loaded_.begin(), loaded_.end(), [&](const auto& s) { return s.get() == &scene; });
}

void SceneManager::CompletePending() {
  if (pending_.empty()) return;
  // Only what was requested in an earlier frame is due; operations requested in this
  // frame, by the callbacks below included, wait for the next one. Order is kept.
  const int64_t frame = world_.GetTime().FrameCount();
  std::vector<SceneOperationPtr> batch;
  std::vector<SceneOperationPtr> later;
  for (auto& op : pending_) (op->requestFrame_ < frame ? batch : later).push_back(std::move(op));
  pending_ = std::move(later);
  // Runs over the local batch because callbacks may request more operations, which grows pending_.
  // The batch also keeps each operation alive if the caller has dropped its pointer.
  for (auto& op : batch) {
    if (op->kind_ == SceneOperation::Kind::Load)
      CompleteLoad(*op);
    else
      CompleteUnload(*op);
  }
}

void SceneManager::Finish(SceneOperation& op) {
  op.Complete([this, &op](const std::string& what) {
    world_.GetLog().Error("Scenes", "a completion callback of " +
                                        std::string(op.kind_ == SceneOperation::Kind::Load ? "loading" : "unloading") +
                                        " '" + op.SceneName() + "' failed: " + what);
  });
}

bool SceneManager::Build(SceneOperation& op, Scene& scene) {
  try {
    // A builder registered under the scene's name takes precedence over the file builder. If
    // neither knows the scene, the load still succeeds with an empty scene; only an exception
    // makes it fail.
    if (auto it = builders_.find(op.SceneName()); it != builders_.end()) {
      it->second(scene);
    } else if (!fileBuilder_ || !fileBuilder_(scene.Path(), scene)) {
      world_.GetLog().Warning("Scenes",
                              "no builder knows scene '" + op.SceneName() + "' (" + scene.Path() + "); it loads empty");
    }
  } catch (const std::exception& e) {
    world_.GetLog().Error("Scenes", "building scene '" + op.SceneName() + "' failed: " + e.what());
    return false;
  }
  return true;
}

void SceneManager::CompleteLoad(SceneOperation& op) {
  if (op.failed_) {
    Finish(op);
    return;
  }
  if (op.mode_ == LoadMode::Single) {
    // A separate list of pointers is needed, as UnloadNow erases from loaded_ while this loop
    // runs.
    std::vector<Scene*> previous = LoadedScenes();
    for (Scene* scene : previous) UnloadNow(*scene);
  }
  const std::string path = buildList_[static_cast<size_t>(op.buildIndex_)];
  auto scene = std::make_unique<Scene>(world_, op.SceneName(), path, op.buildIndex_);
  Scene& ref = *scene;
  // Once this function returns, sceneTokens_ is the token's only owner and the operation merely
  // watches it. Erasing the entry in UnloadNow is what makes GetScene return nullptr.
  auto alive = std::make_shared<bool>(true);
  // Must come before Build: the scene can then be found while it is filled, and Fail relies on
  // UnloadNow finding it in loaded_.
  loaded_.push_back(std::move(scene));
  op.target_ = &ref;
  op.sceneAlive_ = alive;
  sceneTokens_.emplace_back(&ref, alive);
  if (!Build(op, ref)) {
    Fail(op, ref);
    return;
  }
  // Active before its moments run, so that objects they create land in it.
  if (!active_ || op.mode_ == LoadMode::Single) active_ = &ref;
  if (!world_.MakeSceneLive(ref)) {
    Fail(op, ref);
    return;
  }
  Trace("loaded", ref.Name());
  Finish(op);
}

void SceneManager::Fail(SceneOperation& op, Scene& scene) {
  // Half a scene is worse than none: what was built goes again.
  UnloadNow(scene);
  // Set before Finish, so that the callbacks already see Failed() as true.
  op.failed_ = true;
  Finish(op);
}

void SceneManager::CompleteUnload(SceneOperation& op) {
  // A Single load earlier in the same batch may have unloaded the target already; the operation
  // then just completes.
  if (op.target_ && IsLoaded(*op.target_) && !op.target_->unloading_) UnloadNow(*op.target_);
  op.target_ = nullptr;
  Finish(op);
}

void SceneManager::UnloadNow(Scene& scene) {
  // Marked first, so that while its objects are being destroyed the scene can no longer be found
  // by name, made active or unloaded a second time.
  scene.unloading_ = true;
  world_.DestroySceneObjects(scene);
  scene.live_ = false;
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& s) { return s.get() == &scene; });
  // Ownership moves to released_ before the emptied slot is erased, which keeps the scene
  // reference usable below. The scene must be in loaded_, since the search result is used
  // unchecked.
  released_.push_back(std::move(*it));
  loaded_.erase(it);
  std::erase_if(sceneTokens_, [&](const auto& token) { return token.first == &scene; });
  // The scene loaded longest ago takes over: with A, B and C loaded and B active, unloading B
  // makes A active. With none left there is no active scene.
  if (active_ == &scene) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
  Trace("unloaded", scene.Name());
}

void SceneManager::ReleaseUnloaded() { released_.clear(); }

void SceneManager::UnloadAllNow() {
  // Waiting operations are dropped without running their callbacks. Scenes then go newest first,
  // and the persistent scene's objects last.
  pending_.clear();
  while (!loaded_.empty()) UnloadNow(*loaded_.back());
  world_.DestroySceneObjects(*persistent_);
}

void SceneManager::Trace(const char* what, const std::string& name) {
  if (world_.Tracing()) world_.Trace({{"scene", what}, {"name", name}});
}

}  // namespace Engine
