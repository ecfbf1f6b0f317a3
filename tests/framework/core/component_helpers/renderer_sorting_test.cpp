/*
 * Checks that MeshRendererSorting and SkinnedMeshRendererSorting copy their order to the renderer
 * on the same object, each for its own kind only. Every row builds an object with some mix of
 * renderer and sorting component, then reads the orders after loading, after the first frame and
 * after a later change of the field.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "framework/core/component_helpers/mesh_renderer_sorting.h"
#include "framework/core/component_helpers/skinned_mesh_renderer_sorting.h"
#include "support/test_world.h"

namespace {

using namespace TessarinFramework::Core::ComponentHelpers;

TEST(RendererSorting, SetsTheOrderOfItsOwnKindOfRendererOnceBeforeTheFirstUpdate) {
  struct Case {
    const char* name;
    bool meshRenderer;
    bool skinnedRenderer;
    bool sortingForSkinned;
    int expectedMesh;
    int expectedSkinned;
  };
  // The order 7 differs from the 0 that an untouched renderer reports, so a 0 in the mismatched
  // rows means that the component left the renderer alone.
  const std::vector<Case> cases = {
      {"mesh renderer", true, false, false, 7, 0},
      {"skinned mesh renderer", false, true, true, 0, 7},
      {"a mesh sorting leaves a skinned renderer alone", false, true, false, 0, 0},
      {"a skinned sorting leaves a mesh renderer alone", true, false, true, 0, 0},
      {"no renderer: nothing happens", false, false, false, 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Engine::Testing::TestWorld world;
    Engine::MeshRenderer* mesh = nullptr;
    Engine::SkinnedMeshRenderer* skinned = nullptr;
    // Held as the common base because the two sorting types differ; test.sortingForSkinned tells
    // which type to cast back to.
    Engine::Component* sorting = nullptr;
    world.AddScene("Level", [&](Engine::Scene& scene) {
      Engine::GameObject& object = scene.CreateObject("Car");
      if (test.meshRenderer) mesh = &object.AddComponent<Engine::MeshRenderer>();
      if (test.skinnedRenderer) skinned = &object.AddComponent<Engine::SkinnedMeshRenderer>();
      if (test.sortingForSkinned) {
        auto& s = object.AddComponent<SkinnedMeshRendererSorting>();
        s.sortingOrder = 7;
        sorting = &s;
      } else {
        auto& s = object.AddComponent<MeshRendererSorting>();
        s.sortingOrder = 7;
        sorting = &s;
      }
    });
    world.LoadScene("Level");
    // Orders of the renderers present (a missing one reads 0).
    const auto orders = [&] {
      return std::pair{mesh ? mesh->SortingOrder() : 0, skinned ? skinned->SortingOrder() : 0};
    };
    // Loading alone does not apply the order, so code may still change the field until the first
    // update.
    EXPECT_EQ(orders(), (std::pair{0, 0})) << "not before the first update";
    world.Step();
    EXPECT_EQ(orders(), (std::pair{test.expectedMesh, test.expectedSkinned}));
    // Set once: a later change of the field is not applied.
    if (test.sortingForSkinned)
      static_cast<SkinnedMeshRendererSorting*>(sorting)->sortingOrder = 99;
    else
      static_cast<MeshRendererSorting*>(sorting)->sortingOrder = 99;
    // The field now holds 99, so an order copied again in either of these frames would show up as
    // 99 instead of 7.
    world.Step(2);
    EXPECT_EQ(orders(), (std::pair{test.expectedMesh, test.expectedSkinned}));
  }
}

}  // namespace
