// The sun's view for the shadow map: it covers what the camera sees near it, keeps its size
// while the camera turns, and moves in whole texels so shadows do not crawl.
#include "engine/render/shadow_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"

namespace Engine::ShadowViewTests {
namespace {

constexpr int kMapSize = 2048;
const glm::vec3 kSun = glm::normalize(glm::vec3(0.4f, -1.f, 0.6f));

class ShadowViewTest : public ::testing::Test {
 protected:
  ShadowViewTest() {
    world.GetInput().SetScreenSize({540.f, 960.f});
    GameObject& o = world.CreateObject("Cam");
    camera = &o.AddComponent<Camera>();
    // A chase camera: above and behind, looking down the road.
    Place({0.f, 4.5f, -10.f}, 0.f);
  }
  void Place(glm::vec3 position, float yaw) {
    camera->GetTransform().SetPosition(position);
    camera->GetTransform().SetEulerAngles({12.f, yaw, 0.f});
  }
  ShadowView Make(float distance = 60.f) {
    return MakeShadowView(CameraView::From(*camera, world.GetInput().ScreenSize()), kSun, distance, kMapSize);
  }
  World world;
  Camera* camera = nullptr;
};

TEST_F(ShadowViewTest, CoversTheGroundTheCameraSeesUpToTheShadowDistance) {
  const ShadowView shadow = Make();
  // Ground points in view, from just ahead of the camera to the shadow distance, across the view.
  for (float ahead : {4.f, 20.f, 40.f, 58.f})
    for (float across : {-0.4f, 0.f, 0.4f}) {
      const glm::vec3 p = camera->GetTransform().Position() + glm::vec3(across * ahead, -4.5f, ahead);
      const glm::vec3 uv = ShadowMapCoordinates(shadow, p);
      EXPECT_GT(uv.x, 0.f) << ahead << " " << across;
      EXPECT_LT(uv.x, 1.f) << ahead << " " << across;
      EXPECT_GT(uv.y, 0.f) << ahead << " " << across;
      EXPECT_LT(uv.y, 1.f) << ahead << " " << across;
      EXPECT_GT(uv.z, 0.f) << ahead << " " << across;
      EXPECT_LT(uv.z, 1.f) << ahead << " " << across;
    }
  // A tree top between the sun and the covered ground still lands in the map's depth range.
  EXPECT_GT(ShadowMapCoordinates(shadow, {0.f, 12.f, 20.f}).z, 0.f);
}

TEST_F(ShadowViewTest, TurningTheCameraKeepsTheTexelSize) {
  const float texel = Make().texelSize;
  EXPECT_NEAR(texel, 2.f * Make().radius / kMapSize, 1e-6f);
  for (float yaw : {17.f, 90.f, 133.f, 260.f}) {
    Place({5.f, 4.5f, 3.f}, yaw);
    EXPECT_FLOAT_EQ(Make().texelSize, texel) << yaw;
  }
}

TEST_F(ShadowViewTest, AFollowingCameraMovesTheMapInWholeTexels) {
  // A still point (a tree's top) seen while the camera follows a car in small steps: its place
  // on the map changes by whole texels only, so its shadow's edge stays on the same texels.
  const glm::vec3 still{3.f, 2.5f, 30.f};
  const glm::vec3 first = ShadowMapCoordinates(Make(), still) * float(kMapSize);
  bool moved = false;
  for (int step = 1; step <= 40; ++step) {
    Place({0.037f * step, 4.5f, -10.f + 0.29f * step}, 0.f);
    const glm::vec3 at = ShadowMapCoordinates(Make(), still) * float(kMapSize);
    const glm::vec2 shift = glm::vec2(at) - glm::vec2(first);
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << step;
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << step;
    moved = moved || std::abs(shift.x) >= 1.f || std::abs(shift.y) >= 1.f;
  }
  EXPECT_TRUE(moved) << "the map never followed the camera";
}

TEST_F(ShadowViewTest, AHighCameraReachesTheGroundItLooksAt) {
  // A preview shot high above the track looks down at ground far beyond the shadow distance.
  camera->GetTransform().SetPosition({0.f, 120.f, -100.f});
  camera->GetTransform().SetEulerAngles({50.f, 0.f, 0.f});
  const glm::vec3 uv = ShadowMapCoordinates(Make(), {0.f, 0.f, 0.f});
  EXPECT_GT(uv.x, 0.f);
  EXPECT_LT(uv.x, 1.f);
  EXPECT_GT(uv.y, 0.f);
  EXPECT_LT(uv.y, 1.f);
}

TEST_F(ShadowViewTest, CastersCountOnlyWhereTheirShadowCanBeSeen) {
  // The sun (kSun) shines down towards +x and +z; the camera looks along +z from z = -10.
  struct Case {
    const char* what;
    glm::vec3 min, max;
    float floor;  // the lowest receiver the camera sees
    bool inView;  // the caster itself
    bool casts;
  };
  const Case cases[] = {
      {"a tree on the road ahead", {-1.f, 0.f, 18.f}, {1.f, 6.f, 22.f}, 0.f, true, true},
      {"a tree behind the camera", {-1.f, 0.f, -32.f}, {1.f, 6.f, -28.f}, 0.f, false, false},
      {"a tower left of the view, its shadow across it", {-42.f, 0.f, 18.f}, {-38.f, 60.f, 22.f}, 0.f, false, true},
      {"a shed where the tower stands", {-42.f, 0.f, 18.f}, {-38.f, 2.f, 22.f}, 0.f, false, false},
      {"the tower when nothing below 58 is seen", {-42.f, 0.f, 18.f}, {-38.f, 60.f, 22.f}, 58.f, false, false},
      {"a tree in view beyond the shadow distance", {-1.f, 0.f, 178.f}, {1.f, 6.f, 182.f}, 0.f, true, false},
  };
  const CameraView view = CameraView::From(*camera, world.GetInput().ScreenSize());
  const ShadowView shadow = Make();
  for (const Case& c : cases) {
    EXPECT_EQ(BoxInFrustum(view.viewProjection, c.min, c.max), c.inView) << c.what;
    EXPECT_EQ(CastsIntoView(view, shadow, kSun, c.floor, c.min, c.max, 0.1f), c.casts) << c.what;
  }
}

}  // namespace
}  // namespace Engine::ShadowViewTests
