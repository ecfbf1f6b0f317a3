#pragma once
// World: one run of the engine. It owns the scenes, time, input, routines, stored
// settings, log, random source, trace and the engine systems (physics, cameras, ...).
// There is no global world: a test can make as many as it likes.
//
// Frame order of Step(), fixed here and nowhere else:
//    1. input          pointer feeds and queued changes are applied
//    2. time           game time advances (scaled, clamped to the maximum step)
//    3. fixed steps    as many as fit: OnPhysicsStep of components, then systems'
//                      PhysicsStep (the physics world steps and sends trigger and
//                      collision notifications)
//    4. first update   OnBeforeFirstUpdate for components enabled since the last frame
//    5. frame update   OnFrame of components, then systems' Frame
//    6. routines       every routine whose wait is over resumes
//    7. after update   OnAfterFrame of components, then systems' AfterFrame
//    8. scene ops      loads and unloads requested in an earlier frame complete
//    9. render         systems' Render (the renderer reads the scene; headless: nothing)
//   10. immediate GUI  OnImmediateGui of components, then systems' ImmediateGui
//   11. destruction    objects and components destroyed during the frame are released
// Within a stage components are called phase by phase (drive, move, the rest: FramePhase in
// component.h), and within a phase in the order they were added; so a car's controller decides
// from this frame's input before its speed control moves it, whoever was added first. One that
// leaves a per-frame moment to the base class is called for it once and then no more.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world_system.h"
#include "engine/routine/routine_scheduler.h"

namespace Engine {

class Log;
class Random;
class RecordStore;
class StoredSettings;
class TraceSink;
namespace Di {
class Container;
class SignalBus;
}  // namespace Di

struct WorldConfig {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
  glm::vec2 screenSize{720.f, 1280.f};
  bool headless = true;
  bool developmentBuild = true;
  std::shared_ptr<StoredSettings> storedSettings;  // = in-memory
  std::shared_ptr<RecordStore> records;            // = in-memory
  std::shared_ptr<Log> log;                        // = stderr
  std::shared_ptr<TraceSink> trace;                // = none
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Runs one frame of realDeltaSeconds (see the frame order above).
  void Step(float realDeltaSeconds);

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Input& GetInput() { return input_; }
  SceneManager& Scenes() { return *scenes_; }
  RoutineScheduler& Routines() { return routines_; }
  StoredSettings& Storage() { return *storage_; }
  // Named text records kept beside the stored settings (ghost runs).
  RecordStore& Records() { return *records_; }
  Log& GetLog() { return *log_; }
  Random& GetRandom() { return *random_; }
  bool IsHeadless() const { return config_.headless; }
  bool IsDevelopmentBuild() const { return config_.developmentBuild; }

  // The whole-run container, parent of every scene container.
  Di::Container& ProjectContainer() { return *projectContainer_; }
  // Called for every container built (whole-run and scene) once its installers have run,
  // before its non-lazy bindings are made and its components injected (tests hook the bus).
  using ContainerObserver = std::function<void(Di::Container&)>;
  void SetContainerObserver(ContainerObserver observer) { containerObserver_ = std::move(observer); }
  const ContainerObserver& GetContainerObserver() const { return containerObserver_; }

  // The engine system of type T, made on first use (T is constructed with World&).
  template <class T>
  T& System() {
    for (auto& [type, system] : systems_)
      if (type == std::type_index(typeid(T))) return static_cast<T&>(*system);
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(made));
    return ref;
  }
  template <class T>
  T* FindSystem() {
    for (auto& [type, system] : systems_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
    return nullptr;
  }

  // Creates an object in the active scene (or in the whole-run scene when none is loaded).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Moves a root object and its descendants to the whole-run scene.
  void MarkPersistent(GameObject& object);
  // Destroys at the end of the frame (disabled/destroyed moments run then).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Destroys now: moments run at once, memory is released at the end of the frame.
  void DestroyNow(GameObject& object);

  // Lookups over the loaded scenes (whole-run scene first, then in load order).
  // (Both walk the objects in place, and ask an object for the type before walking up its
  // ancestors for the active flag: bots and services search every frame, most objects have
  // no such component, and the type test is the cheaper one.)
  template <class T>
  T* FindFirstActive() {
    T* found = nullptr;
    VisitObjectsInPlace([&](GameObject& o) {
      if (T* t = o.GetComponent<T>(); t && o.IsActiveInHierarchy()) found = t;
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = true) {
    std::vector<T*> out;
    VisitObjectsInPlace([&](GameObject& o) {
      if (o.GetComponent<T>() && (includeInactive || o.IsActiveInHierarchy()))
        for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  std::vector<GameObject*> FindObjectsByName(std::string_view name);
  GameObject* FindObjectByName(std::string_view name);
  // Visits every object of every loaded scene; the visitor returns false to stop.
  void ForEachObject(const std::function<bool(GameObject&)>& visit);

  // Application quit: the front end ends the run after this frame.
  void RequestQuit(int exitCode = 0);
  bool QuitRequested() const { return quitRequested_; }
  int ExitCode() const { return exitCode_; }

  // Writes one record to the trace (frame and time added); nothing without a trace.
  bool Tracing() const { return trace_ || !traceListeners_.empty(); }
  void Trace(nlohmann::json record);
  // Also hands every trace record to a listener (tools, the headless runner's stop rules).
  void AddTraceListener(std::function<void(const nlohmann::json&)> listener) {
    traceListeners_.push_back(std::move(listener));
  }

  // Builds the whole-run container and brings the whole-run scene to life (once; the
  // first frame or the first scene load does it if nobody did before).
  void EnsureProjectLive();

 private:
  // The engine's own calls into the world: objects and components report what happens to
  // them, the scene manager brings scenes to life and takes them down.
  friend class Component;
  friend class GameObject;
  friend class SceneManager;

  // Puts a new component on every per-frame moment list (those it does not override drop it).
  void RegisterComponent(Component& component);
  // Injects a component attached to an object of a live scene that has a container.
  void InjectLate(Component& component);
  // Sends the moments that bring a component in line with its object, scene and flag.
  void RefreshComponent(Component& component);
  // Sends the moments of a subtree whose active-in-hierarchy state may have changed.
  void RefreshActivation(GameObject& root, bool wasActiveInHierarchy);
  // Moves a root object and its descendants into another scene.
  void MoveToScene(GameObject& root, Scene& scene);
  // Builds the scene's container and runs its objects' moments; false (with the error
  // logged, nothing live) when the container cannot be built.
  bool MakeSceneLive(Scene& scene);
  // Runs the disabled and destroyed moments of every object of the scene.
  void DestroySceneObjects(Scene& scene);

  // ForEachObject without the snapshot of the object lists, for visitors that create and
  // destroy nothing; same order.
  template <class F>
  void VisitObjectsInPlace(F&& visit) {
    auto visitScene = [&](Scene& scene) {
      for (const auto& object : scene.objects_)
        if (!object->IsDestroyed() && !visit(*object)) return false;
      return true;
    };
    if (!visitScene(scenes_->PersistentScene())) return;
    for (Scene* scene : scenes_->LoadedScenes())
      if (!visitScene(*scene)) return;
  }

  void RunPhysicsSteps();
  // Walks the systems by index: a hook may make a new system (the vector grows meanwhile).
  template <class F>
  void ForEachSystem(F&& call) {
    for (size_t i = 0; i < systems_.size(); ++i) call(*systems_[i].second);
  }
  void RunFirstUpdates();
  template <class F>
  void ForEachLiveComponent(FrameMoment moment, F&& call);
  void ReleaseDestroyed();
  void DestroyObjectTree(GameObject& object);
  void DestroyComponentNow(Component& component);
  // Sends one moment; an exception is logged and the run goes on.
  template <class F>
  void Send(Component& component, const char* moment, F&& call);

  WorldConfig config_;
  Time time_;
  Input input_;
  std::shared_ptr<Log> log_;
  std::shared_ptr<StoredSettings> storage_;
  std::shared_ptr<RecordStore> records_;
  std::shared_ptr<TraceSink> trace_;
  std::vector<std::function<void(const nlohmann::json&)>> traceListeners_;
  std::unique_ptr<Random> random_;
  RoutineScheduler routines_;
  std::unique_ptr<Di::Container> projectContainer_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
  ContainerObserver containerObserver_;

  // Per frame moment and phase, the registered components in registration order, less those
  // found not to override that moment and those destroyed.
  using PhaseLists = std::array<std::vector<Component*>, kFramePhaseCount>;
  std::array<PhaseLists, kFrameMomentCount> momentLists_;
  std::vector<Component*> startQueue_;  // waiting for OnBeforeFirstUpdate
  std::vector<Weak<GameObject>> destroyQueue_;
  std::vector<Weak<Component>> componentDestroyQueue_;
  std::vector<std::shared_ptr<GameObject>> graveyard_;  // released at the end of the frame
  std::vector<std::shared_ptr<Component>> componentGraveyard_;
  bool componentsDirty_ = false;
  bool projectBuilt_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace Engine
