#pragma once
// TransformExtension: searches over a transform's descendants.
#include <functional>

namespace Engine {
class Transform;
}

namespace TessarinFramework::Core {

// The first descendant of parent (parent itself is never tested) for which query answers
// true, depth-first in pre-order: each child in child order, then that child's own
// descendants before the next child. nullptr when none matches. A query is required
// whenever parent has children.
Engine::Transform* FirstChildOrDefault(const Engine::Transform& parent,
                                       const std::function<bool(const Engine::Transform&)>& query);

}  // namespace TessarinFramework::Core
