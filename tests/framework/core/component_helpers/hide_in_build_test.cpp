/*
 * Loads a scene with one HideInBuild object for combinations of build kind and flags and checks
 * whether the object is still active. The result is read straight after LoadScene with no frame
 * stepped, so the hiding has to happen during loading.
 */
#include "framework/core/component_helpers/hide_in_build.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "support/test_world.h"

namespace {

using TessarinFramework::Game::HideInBuild;

TEST(HideInBuild, DeactivatesItsObjectOnlyInAReleaseBuildWithHideInRelease) {
  struct Case {
    bool developmentBuild;
    bool hideInRelease;
    bool hideInDevelop;
    bool expectActive;
  };
  const std::vector<Case> cases = {
      {false, true, true, false}, {false, true, false, false},
      {false, false, true, true}, {true, true, true, true},  // hideInDevelop is not read
      {true, false, false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << "development " << test.developmentBuild << ", hideInRelease "
                                      << test.hideInRelease << ", hideInDevelop " << test.hideInDevelop);
    Engine::Testing::TestWorld::Options options;
    // The build kind is part of the world's configuration, so it is set before the world is made,
    // and each row needs its own world.
    options.config.developmentBuild = test.developmentBuild;
    Engine::Testing::TestWorld world(options);
    Engine::GameObject* object = nullptr;
    world.AddScene("Screen", [&](Engine::Scene& scene) {
      object = &scene.CreateObject("DebugBadge");
      auto& hide = object->AddComponent<HideInBuild>();
      // The flags are set while the scene is being built, before the component acts on them.
      hide.hideInRelease = test.hideInRelease;
      hide.hideInDevelop = test.hideInDevelop;
    });
    world.LoadScene("Screen");
    EXPECT_EQ(object->IsActiveSelf(), test.expectActive);
  }
}

}  // namespace
