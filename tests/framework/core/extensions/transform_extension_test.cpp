/*
 * Checks FirstChildOrDefault on one small object tree, where each table row gives a start
 * transform, the names the predicate accepts and the name that must come back. A row may accept
 * several names at once, so the result shows which candidate is visited first, not just that one
 * is found.
 */
#include "framework/core/extensions/transform_extension.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "support/test_world.h"

namespace {

using Engine::Transform;
using TessarinFramework::Core::FirstChildOrDefault;

TEST(FirstChildOrDefault, SearchesDepthFirstInPreOrderAndNeverTestsTheParent) {
  // Root(A(B(D(E)), C), F): names are the objects.
  Engine::Testing::TestWorld world;
  Engine::GameObject& root = world->CreateObject("Root");
  Engine::GameObject& a = world->CreateObject("A", &root);
  Engine::GameObject& b = world->CreateObject("B", &a);
  Engine::GameObject& d = world->CreateObject("D", &b);
  world->CreateObject("E", &d);
  world->CreateObject("C", &a);
  world->CreateObject("F", &root);

  struct Case {
    const char* name;
    const Transform* from;
    std::set<std::string> matching;
    std::string expected;  // "" = none
  };
  // From A the visiting order is B, D, E, C. Accepting {D, C} must therefore give D; a
  // breadth-first search would give C, because C is a direct child and D is one level deeper.
  const std::vector<Case> cases = {
      {"B's subtree is searched before its sibling C", &a.GetTransform(), {"D", "C"}, "D"},
      {"a child is tested before its own children", &a.GetTransform(), {"B", "D"}, "B"},
      {"deep descendants are reached", &a.GetTransform(), {"E"}, "E"},
      {"the parent itself is never tested", &a.GetTransform(), {"A", "C"}, "C"},
      {"nothing outside the parent's subtree", &a.GetTransform(), {"F", "Root"}, ""},
      {"no children gives none", &root.GetTransform().GetChild(0).GetChild(0).GetChild(0).GetChild(0), {"E"}, ""},
      {"siblings in child order", &root.GetTransform(), {"F", "C"}, "C"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Transform* found = FirstChildOrDefault(
        *test.from, [&](const Transform& t) { return test.matching.count(t.GetGameObject().Name()) > 0; });
    // No match comes back as null, which becomes an empty string here so that every row is
    // compared the same way.
    EXPECT_EQ(found ? found->GetGameObject().Name() : "", test.expected);
  }
}

}  // namespace
