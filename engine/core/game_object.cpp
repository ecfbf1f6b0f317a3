#include "engine/core/game_object.h"

#include <atomic>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Engine {

GameObject::GameObject(World& world, Scene& scene, std::string name)
    : world_(&world), scene_(&scene), name_(std::move(name)), transform_(new (transformStorage_) Transform(*this)) {}

GameObject::~GameObject() {
  static_assert(sizeof(Transform) <= kTransformSize && alignof(Transform) <= 8,
                "GameObject::kTransformSize must hold a Transform");
  components_.clear();  // as members would go: the components before the transform
  transform_->~Transform();
}

bool GameObject::IsActiveInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->Parent())
    if (!t->GetGameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_ || destroyed_) return;
  const bool wasActive = IsActiveInHierarchy();
  activeSelf_ = active;
  world_->RefreshActivation(*this, wasActive);
}

uint32_t GameObject::NextTypeIndex() {
  // Worlds on several threads (the simulator) number their component types through here.
  static std::atomic<uint32_t> last{0};
  return ++last;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  if (destroyed_) {
    // The object is released at the end of the frame: the world must never hold on to
    // a component that goes with it.
    ref.destroyed_ = true;
    world_->GetLog().Warning("World", "a component was added to '" + name_ + "' after it was destroyed; ignored");
    return;
  }
  try {
    world_->InjectLate(ref);
  } catch (...) {
    ref.destroyed_ = true;  // never runs half-injected
    throw;
  }
  world_->RegisterComponent(ref);
  world_->RefreshComponent(ref);
}

GameObject* GameObject::ParentObject() const {
  Transform* parent = transform_->Parent();
  return parent ? &parent->GetGameObject() : nullptr;
}

std::vector<GameObject*> GameObject::ChildObjects() const {
  std::vector<GameObject*> children;
  children.reserve(transform_->ChildCount());
  for (Transform* child : transform_->Children()) children.push_back(&child->GetGameObject());
  return children;
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
  Transform* parent = transform_->Parent();
  if (parent && &parent->GetGameObject().GetScene() != scene_)
    world_->MoveToScene(*this, parent->GetGameObject().GetScene());
  world_->RefreshActivation(*this, wasActiveInHierarchy);
}

}  // namespace Engine
