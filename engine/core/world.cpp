/*
 * Drives components through their lives and through the stages of a frame. Flags on each component
 * record what it has been told, and they are set before the moment is sent, so nested calls and
 * exceptions find them up to date. The moment lists and the start queue hold raw pointers, so
 * destruction has two halves: moments and unlinking run first, and memory goes only in
 * ReleaseDestroyed, once those lists are swept. A scene's components get no moments until its
 * container is built and the scene is marked live; RefreshActivation then walks its roots.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/core/type_name.h"
#include "engine/di/container.h"
#include "engine/di/context.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/storage/memory_stored_settings.h"
#include "engine/storage/record_store.h"
#include "engine/trace/trace.h"

namespace Engine {

namespace {
// Components lie all over the heap; a pass asks for the one a few places ahead while it
// calls this one, so the walk waits less on memory when a scene is large.
constexpr size_t kPrefetchAhead = 4;

// Only a hint to the processor: it changes no result, and on other compilers it does nothing.
void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

std::string Describe(const Component& c) {
  return "'" + ShortTypeName(typeid(c)) + "' on '" + c.GetGameObject().Name() + "'";
}
}  // namespace

// config_ is declared before the members that read it here, so it is already filled when they are
// made; the parameter itself has been moved from. A service the config leaves null gets a default,
// except the trace, which may stay null.
World::World(WorldConfig config)
    : config_(std::move(config)),
      log_(config_.log ? config_.log : std::make_shared<Log>()),
      storage_(config_.storedSettings ? config_.storedSettings : std::make_shared<MemoryStoredSettings>()),
      records_(config_.records ? config_.records : std::make_shared<MemoryRecordStore>()),
      trace_(config_.trace),
      random_(std::make_unique<Random>(config_.seed)),
      routines_(time_) {
  time_.SetFixedDeltaTime(config_.fixedDeltaTime);
  input_.SetScreenSize(config_.screenSize);
  routines_.SetErrorReporter([this](const std::string& what) { log_->Error("Routines", "a routine failed: " + what); });
  scenes_ = std::make_unique<SceneManager>(*this);
  projectContainer_ = std::make_unique<Di::Container>("ProjectContext", nullptr);
  // The scene manager must exist by now, because the container is given its whole-run scene.
  projectContainer_->SetHierarchy(&scenes_->PersistentScene());
}

World::~World() {
  // Scenes go first so that OnDisabled/OnDestroyed can still reach every service.
  scenes_->UnloadAllNow();
  // Drains what the last OnDestroyed moments queued while the systems still exist:
  // DestroyObjectTree tells each system about each object.
  ReleaseDestroyed();
  scenes_->ReleaseUnloaded();
  systems_.clear();
  projectContainer_.reset();
}

// A component enabled during stage 5 gets OnEnabled at once, but no per-frame moment until its
// first update has run in stage 4 of the next frame.
void World::Step(float realDeltaSeconds) {
  EnsureProjectLive();
  input_.BeginFrame();                                                // 1. input
  time_.BeginFrame(realDeltaSeconds);                                 // 2. time
  RunPhysicsSteps();                                                  // 3. fixed steps
  RunFirstUpdates();                                                  // 4. before first update
  ForEachLiveComponent(FrameMoment::Frame, ComponentMoments::Frame);  // 5. frame update
  ForEachSystem([&](WorldSystem& system) { system.Frame(); });
  routines_.Tick();                                                             // 6. routines
  ForEachLiveComponent(FrameMoment::AfterFrame, ComponentMoments::AfterFrame);  // 7. after update
  ForEachSystem([&](WorldSystem& system) { system.AfterFrame(); });
  scenes_->CompletePending();                                                       // 8. scene operations
  ForEachSystem([&](WorldSystem& system) { system.Render(); });                     // 9. render
  ForEachLiveComponent(FrameMoment::ImmediateGui, ComponentMoments::ImmediateGui);  // 10. immediate GUI
  ForEachSystem([&](WorldSystem& system) { system.ImmediateGui(); });
  ReleaseDestroyed();  // 11. destruction
}

void World::RunPhysicsSteps() {
  // A frame catches up at most a few steps, so one long frame cannot stall the next.
  for (int guard = 0; time_.NextFixedStepDue() && guard < 16; ++guard) {
    time_.BeginFixedStep();
    ForEachLiveComponent(FrameMoment::PhysicsStep, ComponentMoments::PhysicsStep);
    ForEachSystem([&](WorldSystem& system) { system.PhysicsStep(time_.FixedDeltaTime()); });
    time_.EndFixedStep();
  }
  // Steps beyond the 16th only move the fixed clock and send nothing, so that time is skipped
  // instead of being carried over. With a step of 0.01 and no backlog, a frame of 1/3 second holds
  // 33 steps: 16 run and 17 are skipped.
  while (time_.NextFixedStepDue()) {
    time_.BeginFixedStep();
    time_.EndFixedStep();
  }
}

template <class F>
void World::Send(Component& c, const char* moment, F&& call) {
  try {
    call(c);
  } catch (const std::exception& e) {
    log_->Error("World", Describe(c) + " failed in " + moment + ": " + e.what());
  }
}

void World::RunFirstUpdates() {
  // Taking the queue away first means that a component enabled by one of these moments lands in
  // the fresh queue and waits for the next frame.
  std::vector<Component*> queue = std::move(startQueue_);
  startQueue_.clear();
  for (Component* c : queue) {
    // Cleared even when the component is passed over below, so that RefreshComponent can queue it
    // again.
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_) continue;
    if (!c->enabledState_) continue;  // queued again when it is next enabled
    c->started_ = true;
    Send(*c, "OnBeforeFirstUpdate", ComponentMoments::BeforeFirstUpdate);
  }
}

template <class F>
void World::ForEachLiveComponent(FrameMoment moment, F&& call) {
  // Components added during the pass wait for the next one, whatever their phase; none is
  // released mid-frame. The pass also drops the components that turned out not to need this
  // moment.
  PhaseLists& lists = momentLists_[static_cast<size_t>(moment)];
  std::array<size_t, kFramePhaseCount> counts{};
  for (size_t phase = 0; phase < kFramePhaseCount; ++phase) counts[phase] = lists[phase].size();
  for (size_t phase = 0; phase < kFramePhaseCount; ++phase) {
    std::vector<Component*>& list = lists[phase];
    const size_t count = counts[phase];
    // Kept entries slide down over dropped ones while the pass runs. If the second of 5 is
    // dropped, kept ends at 4 and the erase below removes only index 4; components added meanwhile
    // sit from index 5 on and stay.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
      if (i + kPrefetchAhead < count) Prefetch(list[i + kPrefetchAhead]);
      // Read by index on each turn, because a call may register a component and so move the
      // vector's storage.
      Component* c = list[i];
      // Only these two cases leave the list for good. A disabled or not yet started component
      // keeps its place below, so the order of registration survives switching it off and on.
      if (c->destroyed_ || c->HasDefaultMoment(moment)) continue;
      list[kept++] = c;
      if (!c->enabledState_ || !c->started_) continue;
      try {
        call(*c);
      } catch (const std::exception& e) {
        log_->Error("World", Describe(*c) + " failed: " + e.what());
      }
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.begin() + static_cast<std::ptrdiff_t>(count));
  }
}

void World::RegisterComponent(Component& component) {
  // The lists do not own the component: ReleaseDestroyed must take it off them before its memory
  // goes.
  for (auto& lists : momentLists_) lists[static_cast<size_t>(component.phase_)].push_back(&component);
}

void World::InjectLate(Component& component) {
  Scene& scene = *component.owner_->scene_;
  if (!scene.live_) return;  // a scene being built is injected as a whole when it goes live
  // The whole-run scene has no container of its own here; its components are injected from the
  // project container.
  Di::Container* container = &scene == &scenes_->PersistentScene() ? projectContainer_.get() : scene.GetContainer();
  if (container) container->Inject(component);
}

// Compares what the component was last told (enabledState_) with what should hold now, and sends
// only the difference, so calling it again without a change sends nothing.
void World::RefreshComponent(Component& c) {
  auto live = [&c] {
    const GameObject& o = *c.owner_;
    return !c.destroyed_ && !o.destroyed_ && o.scene_->live_ && o.IsActiveInHierarchy();
  };
  if (!live()) {
    if (c.enabledState_) {
      c.enabledState_ = false;
      Send(c, "OnDisabled", ComponentMoments::Disabled);
    }
    return;
  }
  if (!c.created_) {
    c.created_ = true;
    Send(c, "OnCreated", ComponentMoments::Created);
    // OnCreated may have destroyed the component or deactivated its object, in which case it must
    // not be enabled.
    if (!live()) return;
  }
  // Read after OnCreated, so a component that switches itself off there gets no OnEnabled.
  const bool wanted = c.enabled_;
  if (wanted == c.enabledState_) return;
  c.enabledState_ = wanted;
  if (wanted) {
    // Switching off and on again before the first update must not queue the component twice, and
    // one that has started never returns to the queue.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
    Send(c, "OnEnabled", ComponentMoments::Enabled);
  } else {
    Send(c, "OnDisabled", ComponentMoments::Disabled);
  }
}

// The caller passes the state from before its change; objects that are new to a live scene pass
// false. Children that are switched off themselves are walked too, but RefreshComponent sends them
// nothing.
void World::RefreshActivation(GameObject& root, bool wasActiveInHierarchy) {
  const bool nowActive = root.IsActiveInHierarchy();
  if (nowActive == wasActiveInHierarchy || !root.scene_->live_) return;
  // Weak handles, because a moment sent to one object may destroy another further down the list.
  std::vector<Weak<GameObject>> subtree;
  root.VisitSubtree(true, [&](GameObject& o) {
    subtree.emplace_back(&o);
    return true;
  });
  if (nowActive) {
    for (auto& object : subtree) {
      if (!object) continue;
      // A copy, because a moment may add or remove components of this very object while the loop
      // runs.
      auto components = object->components_;
      for (auto& c : components) RefreshComponent(*c);
    }
    return;
  }
  // Deactivation runs in the reverse of the activation order; the routines stop too.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    if (!*it) continue;
    auto components = (*it)->components_;
    for (auto c = components.rbegin(); c != components.rend(); ++c) {
      RefreshComponent(**c);
      // RefreshComponent does not stop routines, so it happens here, also for a component whose
      // own flag was already off.
      routines_.StopAll(c->get());
    }
  }
}

void World::MoveToScene(GameObject& root, Scene& scene) {
  Scene& from = *root.scene_;
  if (&from == &scene) return;
  root.VisitSubtree(true, [&](GameObject& o) {
    auto it = std::find_if(from.objects_.begin(), from.objects_.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != from.objects_.end()) {
      // Ownership passes from one scene's list to the other; the object keeps its address, so
      // pointers and transform links to it stay valid.
      scene.objects_.push_back(std::move(*it));
      from.objects_.erase(it);
    }
    o.scene_ = &scene;
    return true;
  });
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  // A child goes to its parent's scene, whichever scene is active.
  if (parent) return parent->GetScene().CreateObject(std::move(name), parent);
  Scene* scene = scenes_->GetActiveScene();
  return (scene ? *scene : scenes_->PersistentScene()).CreateObject(std::move(name));
}

void World::MarkPersistent(GameObject& object) {
  if (object.GetTransform().Parent()) object.GetTransform().SetParent(nullptr);
  // Asked after the detachment, since leaving an inactive parent can itself make the object
  // active. An object that was already live just changes scene and gets no moments; any other is
  // brought to life if the whole-run scene is live.
  const bool wasActive = object.IsActiveInHierarchy() && object.scene_->live_;
  MoveToScene(object, scenes_->PersistentScene());
  if (!wasActive) RefreshActivation(object, false);
}

void World::Destroy(GameObject& object) {
  if (object.destroyed_ || object.destroyQueued_) return;
  object.destroyQueued_ = true;
  destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  // A component may be queued twice; the second entry then does nothing, as DestroyComponentNow
  // returns for one already destroyed.
  if (!component.destroyed_) componentDestroyQueue_.emplace_back(&component);
}

void World::DestroyNow(GameObject& object) { DestroyObjectTree(object); }

void World::DestroySceneObjects(Scene& scene) {
  // The reverse of the order in which the scene came to life.
  const std::vector<GameObject*> roots = scene.RootObjects();
  // A root that an earlier root's moments destroyed is still in the graveyard, so its pointer is
  // valid and DestroyObjectTree returns at once.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyObjectTree(**it);
}

// Works in whole passes over the subtree: mark all, disable all, then destroy all. Each OnDisabled
// can thus still reach components of the tree that have not had their OnDestroyed.
void World::DestroyObjectTree(GameObject& root) {
  if (root.destroyed_) return;
  std::vector<GameObject*> subtree;
  root.VisitSubtree(true, [&](GameObject& o) {
    subtree.push_back(&o);
    return true;
  });
  // Keep everything alive until the end of the frame, whatever the moments below do.
  for (GameObject* o : subtree) {
    graveyard_.push_back(o->SharedSelf());
    // Set on the whole tree before the first moment: a nested destruction of any of these objects
    // then returns early, and RefreshComponent can no longer enable a component on them.
    o->destroyed_ = true;
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    auto components = (*it)->components_;
    for (auto c = components.rbegin(); c != components.rend(); ++c) {
      Component& comp = **c;
      routines_.StopAll(&comp);
      if (comp.enabledState_) {
        comp.enabledState_ = false;
        Send(comp, "OnDisabled", ComponentMoments::Disabled);
      }
    }
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    ForEachSystem([&](WorldSystem& system) { system.ObjectDestroyed(**it); });
    auto components = (*it)->components_;
    for (auto c = components.rbegin(); c != components.rend(); ++c) {
      Component& comp = **c;
      // Stops again what an OnDisabled moment may have started since the first pass.
      routines_.StopAll(&comp);
      comp.destroyed_ = true;
      // A component that never got OnCreated, such as one on an object that was never active, gets
      // no OnDestroyed either.
      if (comp.created_) Send(comp, "OnDestroyed", ComponentMoments::Destroyed);
    }
  }
  // Only the root is cut from its parent; links inside the tree stay as they are. The version goes
  // up because the parent changed, which breaks any PoseStamp taken through it.
  if (Transform* parent = root.transform_->parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), root.transform_), siblings.end());
    root.transform_->parent_ = nullptr;
    ++root.transform_->version_;
  }
  // The scenes give up their ownership here; the graveyard's references keep the objects in memory
  // until ReleaseDestroyed.
  for (GameObject* o : subtree) std::erase_if(o->scene_->objects_, [o](const auto& p) { return p.get() == o; });
  componentsDirty_ = true;
}

void World::DestroyComponentNow(Component& comp) {
  if (comp.destroyed_) return;
  // Taken first, because the erase below drops the owner's reference while comp is still in use.
  componentGraveyard_.push_back(comp.SharedSelf());
  routines_.StopAll(&comp);
  if (comp.enabledState_) {
    comp.enabledState_ = false;
    Send(comp, "OnDisabled", ComponentMoments::Disabled);
  }
  comp.destroyed_ = true;
  if (comp.created_) Send(comp, "OnDestroyed", ComponentMoments::Destroyed);
  std::erase_if(comp.owner_->components_, [&](const auto& p) { return p.get() == &comp; });
  componentsDirty_ = true;
}

void World::ReleaseDestroyed() {
  // Destroying may queue more destruction (OnDestroyed destroying others): drain it all.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // The queue is moved out before the walk, as the moments may append to it; what they add is
    // handled in another round of the loop, still in this frame.
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& o : objects)
      if (GameObject* object = o.Get()) DestroyObjectTree(*object);
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& c : components)
      if (Component* component = c.Get()) DestroyComponentNow(*component);
  }
  // Must come before the graveyards are cleared: the sweep reads destroyed_ through the raw
  // pointers. The flag spares frames without destruction a walk over all lists.
  if (componentsDirty_) {
    for (auto& lists : momentLists_)
      for (auto& list : lists) std::erase_if(list, [](Component* c) { return c->destroyed_; });
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    componentsDirty_ = false;
  }
  componentGraveyard_.clear();
  graveyard_.clear();
  scenes_->ReleaseUnloaded();
}

void World::EnsureProjectLive() {
  if (projectBuilt_) return;
  // Set before the build, so a call made from inside it returns at once and a failed build is not
  // tried again.
  projectBuilt_ = true;
  Scene& persistent = scenes_->PersistentScene();
  try {
    Di::BuildProjectContainer(*this);
  } catch (const std::exception& e) {
    // Nothing of the whole-run scene may run half-injected: it stays inert.
    log_->Error("Di", std::string("the whole-run container could not be built: ") + e.what());
    return;
  }
  // Only now do moments and late injection work for this scene; before, InjectLate and
  // RefreshComponent both stop at the flag.
  persistent.live_ = true;
  for (GameObject* root : persistent.RootObjects()) RefreshActivation(*root, false);
}

bool World::MakeSceneLive(Scene& scene) {
  try {
    Di::BuildSceneContainer(scene, *projectContainer_);
  } catch (const std::exception& e) {
    log_->Error("Di", "the container of scene '" + scene.Name() + "' could not be built: " + e.what());
    return false;
  }
  // Reached only with a finished container, so every OnCreated sent below runs after the scene was
  // injected.
  scene.live_ = true;
  for (GameObject* root : scene.RootObjects()) RefreshActivation(*root, false);
  return true;
}

std::vector<GameObject*> World::FindObjectsByName(std::string_view name) {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& o) {
    if (o.Name() == name) out.push_back(&o);
    return true;
  });
  return out;
}

// Unlike FindObjectsByName, this passes over inactive objects. It stops at the first match, so an
// object of the whole-run scene wins over one of the same name in a loaded scene.
GameObject* World::FindObjectByName(std::string_view name) {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (o.Name() == name && o.IsActiveInHierarchy()) found = &o;
    return found == nullptr;
  });
  return found;
}

void World::ForEachObject(const std::function<bool(GameObject&)>& visit) {
  // The list of scenes is copied first, so a visitor that changes which scenes are loaded does not
  // disturb the walk over it.
  std::vector<Scene*> scenes{&scenes_->PersistentScene()};
  for (Scene* s : scenes_->LoadedScenes()) scenes.push_back(s);
  for (Scene* scene : scenes)
    for (GameObject* o : scene->Objects())
      if (!visit(*o)) return;
}

// Only records the wish: the current Step runs to its end, and a later call replaces the exit
// code.
void World::RequestQuit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

void World::Trace(nlohmann::json record) {
  if (!Tracing()) return;
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = time_.FrameCount();
  // Inside a fixed step this is the fixed clock, not the frame's time.
  line["time"] = time_.TimeSinceStart();
  // Copied after the stamps, so a record with its own "frame" or "time" key replaces them.
  for (auto& [key, value] : record.items()) line[key] = std::move(value);
  for (auto& listener : traceListeners_) listener(line);
  if (trace_) trace_->Write(line);
}

}  // namespace Engine
