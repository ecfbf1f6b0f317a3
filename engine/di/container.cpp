/*
 * Finds, makes and hands out the instances that components and plain classes depend on. ResolveRaw
 * walks from a container up through its parents, makes a missing instance through its binding's
 * factory and keeps it for later requests. Inject passes a component to its stored inject_
 * function, which resolves parameters through the same path.
 */
#include "engine/di/container.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace Engine::Di {

const Container::Binding* Container::FindBinding(const std::type_index& type, bool includeParents) const {
  for (const Container* c = this; c; c = includeParents ? c->parent_ : nullptr) {
    if (auto it = c->bindings_.find(type); it != c->bindings_.end()) return &it->second;
    if (!includeParents) break;
  }
  return nullptr;
}

void* Container::ResolveRaw(const std::type_info& type, const std::string& requester) {
  // The nearest binding wins, so a scene's binding hides the parent's for the same type.
  for (Container* c = this; c; c = c->parent_) {
    auto it = c->bindings_.find(std::type_index(type));
    if (it == c->bindings_.end()) continue;
    Binding& binding = it->second;
    if (!binding.instance && binding.factory) {
      // If A needs B and B needs A, the second request for A finds the flag set and throws instead
      // of recursing without end.
      if (binding.resolving)
        throw InjectionError("Container '" + c->name_ + "': '" + binding.typeName +
                             "' depends on itself (a dependency cycle)" +
                             (requester.empty() ? "" : ", needed by '" + requester + "'"));
      binding.resolving = true;
      try {
        // The factory gets the container that owns the binding, not the one asked, so a whole-run
        // instance never takes dependencies from a scene.
        std::shared_ptr<void> made = binding.factory(*c);
        binding.resolving = false;
        // The address is read before the move below empties the pointer.
        binding.instance = made.get();
        binding.owned = std::move(made);
      } catch (...) {
        // Reset on failure too, or a later attempt would be reported as a cycle.
        binding.resolving = false;
        throw;
      }
    }
    return binding.instance;
  }
  throw InjectionError("Container '" + name_ + "': no binding for '" + ShortTypeName(type) + "'" +
                       (requester.empty() ? "" : ", needed by '" + requester + "'") +
                       "; bind it in an installer of this scene or of the whole-run context");
}

void Container::ResolveNonLazy() {
  for (const auto& type : order_) {
    Binding& binding = bindings_.at(type);
    if (binding.nonLazy) ResolveRaw(*binding.info, "");
  }
}

void Container::Inject(Component& component) {
  if (component.injected_ || !component.inject_) return;
  // Set before the call, so a component reached again during its own injection is not injected
  // twice.
  component.injected_ = true;
  component.inject_(component, *this);
}

void Container::InjectGameObject(GameObject& object) {
  auto components = object.Components();
  for (auto& c : components) Inject(*c);
}

Component* Container::FindInHierarchy(const std::type_info& type, const std::function<bool(Component*)>& matches) {
  if (!hierarchy_)
    throw InjectionError("Container '" + name_ + "': '" + ShortTypeName(type) +
                         "' is bound as found among the scene's components, but the container has no scene");
  Component* found = nullptr;
  int count = 0;
  for (GameObject* object : hierarchy_->Objects())
    for (const auto& c : object->Components())
      if (!c->IsDestroyed() && matches(c.get())) {
        // Counting goes on past the first match so the error can give the number: none and two
        // both throw.
        if (!found) found = c.get();
        ++count;
      }
  if (count != 1)
    throw InjectionError("Container '" + name_ + "': '" + ShortTypeName(type) + "' must be found exactly once among " +
                         "the objects of scene '" + hierarchy_->Name() + "', found " + std::to_string(count));
  return found;
}

}  // namespace Engine::Di
