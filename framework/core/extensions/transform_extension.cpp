/*
 * Searches a transform's descendants by recursion and passes the first match straight back up, so
 * nothing after it is tested.
 */
#include "framework/core/extensions/transform_extension.h"

#include "engine/core/transform.h"

namespace TessarinFramework::Core {

Engine::Transform* FirstChildOrDefault(const Engine::Transform& parent,
                                       const std::function<bool(const Engine::Transform&)>& query) {
  for (Engine::Transform* child : parent.Children()) {
    if (query(*child)) return child;
    // With children Left and Right, and Inner under Left, the order tested is Left, Inner, Right.
    if (Engine::Transform* found = FirstChildOrDefault(*child, query)) return found;
  }
  return nullptr;
}

}  // namespace TessarinFramework::Core
