#pragma once
// GameObject: a named, tagged scene object with a transform and components.
//
// Ownership: the Scene owns its objects, an object owns its components. Both are
// released only at the end of the frame in which they were destroyed; until then
// IsDestroyed() tells that they are gone. Hold a Weak<T> to keep a reference across
// frames, scenes or services.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace Engine {

class Scene;
class World;

namespace Di {
template <class T>
void InjectInto(Component& component, Container& container);
template <class T>
concept Injectable = requires {
  &T::Constructor;
};
}  // namespace Di

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(World& world, Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // The object's own active flag.
  bool IsActiveSelf() const { return activeSelf_; }
  // Itself and every ancestor active.
  bool IsActiveInHierarchy() const;
  // Changes the active flag; components get their moments for the resulting change.
  void SetActive(bool active);

  Transform& GetTransform() { return *transform_; }
  const Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }
  World& GetWorld() const { return *world_; }
  bool IsDestroyed() const { return destroyed_; }

  // Adds a component; it gets its created/enabled moments at once if the object is live.
  // In a live scene with a container it is injected first (an InjectionError propagates
  // and leaves the component destroyed).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *component;
    if constexpr (Di::Injectable<T>) component->inject_ = &Di::InjectInto<T>;
    component->typeIndex_ = TypeIndex<T>();
    if constexpr (requires { T::kFramePhase; }) {
      static_assert(std::is_same_v<std::remove_cv_t<decltype(T::kFramePhase)>, FramePhase>,
                    "kFramePhase must be an Engine::FramePhase");
      component->phase_ = T::kFramePhase;
    }
    Attach(std::move(component));
    return ref;
  }

  // The first component of type T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  // Depth-first over this object and its descendants (inactive ones only when asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](GameObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](GameObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object or the nearest ancestor carrying a T.
  template <class T>
  T* GetComponentInParent() {
    for (GameObject* o = this; o; o = o->ParentObject())
      if (T* found = o->GetComponent<T>()) return found;
    return nullptr;
  }

  const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }
  std::shared_ptr<GameObject> SharedSelf() { return shared_from_this(); }

  // Visits this object and its descendants depth-first; the visitor returns false to stop.
  template <class F>
  bool VisitSubtree(bool includeInactive, F&& visit) {
    if (!includeInactive && !activeSelf_) return true;
    if (!visit(*this)) return false;
    for (GameObject* child : ChildObjects())
      if (!child->VisitSubtree(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Transform;
  friend class World;
  friend class Scene;

  // A number per component class, from 1, given when the class is first added.
  static uint32_t NextTypeIndex();
  template <class T>
  static uint32_t TypeIndex() {
    static const uint32_t index = NextTypeIndex();
    return index;
  }
  // dynamic_cast<T*>(c), with the answer remembered per exact class of c: it depends on the
  // class alone, and searching the class tree on every lookup was the largest single cost of
  // a headless frame (the UI layout, the physics and the searches over all objects look
  // components up every frame).
  template <class T>
  static T* As(Component* c) {
    if constexpr (requires(Component * p) { static_cast<T*>(p); }) {
      const uint32_t index = c->typeIndex_;
      if (index == 0) return dynamic_cast<T*>(c);
      // By class: 1 is a T, 0 is not, -1 not asked yet. One table per thread, as Worlds may run on
      // several (the simulator) and the table grows while it is asked.
      thread_local std::vector<int8_t> known;
      if (index < known.size() && known[index] >= 0) return known[index] ? static_cast<T*>(c) : nullptr;
      T* t = dynamic_cast<T*>(c);
      if (index >= known.size()) known.resize(index + 1, -1);
      known[index] = t ? 1 : 0;
      return t;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  void Attach(std::shared_ptr<Component> component);
  // The parent's object (nullptr for a root) and the children's objects in order, taken
  // before a visit so that the visit may re-parent; out of line so that this header does
  // not need the transform's.
  GameObject* ParentObject() const;
  std::vector<GameObject*> ChildObjects() const;
  void OnHierarchyChanged(bool wasActiveInHierarchy);

  World* world_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  // The transform lives inside the object, as a member would, but is made and destroyed in
  // game_object.cpp so that this header needs no transform.h (the .cpp checks the size).
  static constexpr size_t kTransformSize = (5 * sizeof(void*) + 48 + 7) / 8 * 8;  // 2 pointers, a vector, pose, version
  alignas(8) std::byte transformStorage_[kTransformSize];
  Transform* transform_;  // in transformStorage_
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace Engine
