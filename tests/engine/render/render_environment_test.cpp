// Fog and light of a frame, from the active scene and its Light.
#include "engine/render/render_environment.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/light.h"

namespace Engine {
namespace {

// Checks how fog thins the surface colour with distance, and how a frame's fog and light are
// gathered from a World. The table feeds hand-made settings to LinearFogFactor, where 1 keeps the
// whole surface colour and 0 leaves none. The second test builds up one World in steps, so each
// expectation depends on the scene and lights set before it.
struct FogCase {
  const char* name;
  bool on;
  float start, end, distance, expected;
};

class LinearFog : public ::testing::TestWithParam<FogCase> {};

TEST_P(LinearFog, KeepsTheSurfaceColourByDistance) {
  const FogCase& c = GetParam();
  RenderEnvironment env;
  env.fog = c.on;
  env.fogStart = c.start;
  env.fogEnd = c.end;
  EXPECT_NEAR(LinearFogFactor(env, c.distance), c.expected, 1e-5f);
}

// Halfway is (110 - 60) / (110 - 10) = 0.5. At distance 5 the same ratio would be 1.05 and at 500
// negative, so the result must be clamped to the range 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearFog,
    ::testing::Values(FogCase{"off", false, 0, 10, 50, 1}, FogCase{"beforeStart", true, 10, 110, 5, 1},
                      FogCase{"halfway", true, 10, 110, 60, 0.5f}, FogCase{"pastEnd", true, 10, 110, 500, 0},
                      // A zero-width band is a wall at the end distance.
                      FogCase{"wallNear", true, 50, 50, 49, 1}, FogCase{"wallFar", true, 50, 50, 51, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderEnvironmentTest, FogComesFromTheActiveSceneAndLightFromTheFirstEnabledLight) {
  World world;
  world.Scenes().SetBuildList({"Level1Scene"});
  world.Scenes().RegisterBuilder("Level1Scene", [](Scene& s) {
    s.RenderSettings().fog = true;
    s.RenderSettings().fogEndDistance = 77.f;
  });
  Scene* level = world.Scenes().LoadNow("Level1Scene");
  ASSERT_NE(level, nullptr);
  world.Scenes().SetActiveScene(*level);
  EXPECT_TRUE(GatherRenderEnvironment(world).fog);
  // The race service pushes the fog away by writing the active scene's settings.
  level->RenderSettings().fogEndDistance = 770.f;
  EXPECT_FLOAT_EQ(GatherRenderEnvironment(world).fogEnd, 770.f);
  // With no light in the world yet, the direction falls back to the default.
  EXPECT_EQ(GatherRenderEnvironment(world).lightDirection, DefaultLightDirection());

  GameObject& off = world.CreateObject("Off");
  // Created before the sun, so the gathering has to pass over a disabled light to reach the
  // enabled one.
  off.AddComponent<Light>().SetEnabled(false);
  GameObject& sun = world.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({90.f, 0.f, 0.f});  // shining straight down
  Light& light = sun.AddComponent<Light>();
  light.SetColor({1.f, 0.5f, 0.f, 1.f});
  light.SetIntensity(2.f);
  RenderEnvironment env = GatherRenderEnvironment(world);
  EXPECT_NEAR(env.lightDirection.y, -1.f, 1e-5f);
  // Colour times intensity, 2 x (1, 0.5, 0), with alpha dropped and no clamp at 1.
  EXPECT_EQ(env.lightColor, glm::vec3(2.f, 1.f, 0.f));
}

}  // namespace
}  // namespace Engine
