// Camera matrices, screen/world conversions, the main-camera lookup and the camera order.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/vcam/camera_director.h"
#include "engine/vcam/virtual_camera.h"

namespace Engine {
namespace {

// Builds small worlds with cameras and compares what the camera code returns with values worked
// out by hand. Aspect and pixel rectangle follow from the screen size held by the world's input,
// so tests that depend on them set it first. The conversion cases go from pixel and depth to a
// world point and back through the same camera. Later tests vary tags, activity, depth and stacks
// to see which cameras draw and in what order, and the last steps the world so that a director
// drives the camera.
constexpr float kEps = 1e-3f;

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
 protected:
  World world;
  // Angles are in degrees: a pitch of 90 looks straight down in the ray test. The camera gets no
  // tag, so a test that needs a main camera has to tag its object.
  Camera& MakeCamera(const std::string& name, glm::vec3 position = glm::vec3(0.f), glm::vec3 euler = glm::vec3(0.f)) {
    GameObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
};

// A camera looks along its own +Z with x right and y up, while eye space looks along -Z with the
// same x and y. The matrix therefore mirrors z besides undoing the pose; a plain inverse of the
// transform would fail the forward check.
TEST_F(CameraTest, ViewMatrixPutsForwardOnNegativeEyeZAndKeepsRightAndUp) {
  Camera& cam = MakeCamera("Cam", {3.f, 4.f, 5.f}, {20.f, 35.f, 10.f});
  const Transform& t = cam.GetTransform();
  const glm::mat4 view = cam.ViewMatrix();
  ExpectNear(glm::vec3(view * glm::vec4(t.Position(), 1.f)), glm::vec3(0.f));
  ExpectNear(glm::vec3(view * glm::vec4(t.Position() + t.Forward() * 2.f, 1.f)), {0.f, 0.f, -2.f});
  ExpectNear(glm::vec3(view * glm::vec4(t.Position() + t.Right(), 1.f)), {1.f, 0.f, 0.f});
  ExpectNear(glm::vec3(view * glm::vec4(t.Position() + t.Up(), 1.f)), {0.f, 1.f, 0.f});
}

TEST_F(CameraTest, ProjectionMapsClipPlanesToDepthRangeAndUsesTheScreenAspect) {
  world.GetInput().SetScreenSize({1280.f, 720.f});
  Camera& cam = MakeCamera("Cam");
  cam.SetNearClipPlane(0.5f);
  cam.SetFarClipPlane(200.f);
  EXPECT_NEAR(cam.Aspect(), 1280.f / 720.f, 1e-5f);
  const glm::mat4 vp = cam.ViewProjectionMatrix();
  // The camera stands unturned at the origin, so a point on the z axis lies straight ahead.
  // Dividing by w turns clip coordinates into the -1 to 1 range checked below.
  auto ndcZ = [&](float distance) {
    glm::vec4 c = vp * glm::vec4(0.f, 0.f, distance, 1.f);
    return c.z / c.w;
  };
  EXPECT_NEAR(ndcZ(0.5f), -1.f, 1e-4f);
  EXPECT_NEAR(ndcZ(200.f), 1.f, 1e-4f);
  // A point on the top edge of the view at distance 10 lands on ndc y = 1.
  float top = 10.f * std::tan(glm::radians(30.f));
  // The top edge is 10 * tan(30), about 5.77, above the axis, which fixes the default field of
  // view at 60 degrees, measured vertically. Measured horizontally, the wide screen would leave
  // this point outside the view.
  glm::vec4 c = vp * glm::vec4(0.f, top, 10.f, 1.f);
  EXPECT_NEAR(c.y / c.w, 1.f, 1e-4f);
}

// Screen to world and back, for several camera set-ups.
struct RoundTripCase {
  const char* name;
  glm::vec2 screen;
  glm::vec3 position;
  glm::vec3 euler;
  bool orthographic;
  glm::vec4 viewport;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenToWorldAndBackGivesThePixelAndTheDepth) {
  const RoundTripCase& c = GetParam();
  world.GetInput().SetScreenSize(c.screen);
  Camera& cam = MakeCamera("Cam", c.position, c.euler);
  cam.SetOrthographic(c.orthographic);
  cam.SetViewportRect(c.viewport);
  // Samples come from this rectangle, not from the whole screen, so a camera with a partial
  // viewport is tested inside its own area.
  const glm::vec4 rect = cam.PixelRect();
  for (glm::vec3 screen :
       {glm::vec3(rect.x + 10.f, rect.y + 20.f, 5.f), glm::vec3(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f, 12.f),
        glm::vec3(rect.x + rect.z - 1.f, rect.y + rect.w - 3.f, 0.7f)}) {
    glm::vec3 world3 = cam.ScreenToWorldPoint(screen);
    // The depth is the distance along the camera's forward axis.
    EXPECT_NEAR(glm::dot(world3 - cam.GetTransform().Position(), cam.GetTransform().Forward()), screen.z, kEps);
    ExpectNear(cam.WorldToScreenPoint(world3), screen, 2e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRoundTrip,
    ::testing::Values(
        RoundTripCase{"portrait", {720.f, 1280.f}, {0.f, 2.f, -10.f}, {0.f, 0.f, 0.f}, false, {0, 0, 1, 1}},
        RoundTripCase{"tilted", {1280.f, 720.f}, {5.f, 8.f, -3.f}, {35.f, -60.f, 5.f}, false, {0, 0, 1, 1}},
        RoundTripCase{"ortho", {800.f, 600.f}, {1.f, 1.f, 1.f}, {90.f, 0.f, 0.f}, true, {0, 0, 1, 1}},
        RoundTripCase{
            "viewport", {1000.f, 1000.f}, {0.f, 0.f, 0.f}, {0.f, 180.f, 0.f}, false, {0.25f, 0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ScreenCentreIsStraightAheadAndRaysGoThroughTheirPixel) {
  world.GetInput().SetScreenSize({720.f, 1280.f});
  Camera& cam = MakeCamera("Cam", {0.f, 10.f, 0.f}, {90.f, 0.f, 0.f});  // looking straight down
  ExpectNear(cam.ScreenToWorldPoint({360.f, 640.f, 10.f}), {0.f, 0.f, 0.f});
  ExpectNear(cam.GetTransform().Forward(), {0.f, -1.f, 0.f});
  const glm::vec2 pixel(100.f, 900.f);
  Ray ray = cam.ScreenPointToRay(pixel);
  EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
  // Where the ray meets the ground is what that pixel shows at the ground's depth.
  float t = -ray.origin.y / ray.direction.y;
  // The direction has unit length, so t is the distance along the slanted ray and exceeds 10 for
  // this off-centre pixel. The depth stays 10 because it is measured along the forward axis, which
  // points straight down.
  ExpectNear(ray.GetPoint(t), cam.ScreenToWorldPoint({pixel, 10.f}));
  // A point behind the camera reports a negative depth rather than a mirrored pixel being trusted.
  EXPECT_LT(cam.WorldToScreenPoint({0.f, 20.f, 0.f}).z, 0.f);
}

// The main camera: the first enabled camera on an active object tagged "MainCamera".
struct MainCameraCase {
  const char* name;
  bool tagged, active, parentActive, enabled, destroyed;
  bool found;
};

class MainCameraRules : public CameraTest, public ::testing::WithParamInterface<MainCameraCase> {};

// The camera's object hangs below a second one so that it can be inactive through its parent while
// its own flag stays on.
TEST_P(MainCameraRules, OnlyAnEnabledCameraOnAnActiveTaggedObjectCounts) {
  const MainCameraCase& c = GetParam();
  GameObject& parent = world.CreateObject("Rig");
  GameObject& o = world.CreateObject("Cam", &parent);
  Camera& cam = o.AddComponent<Camera>();
  if (c.tagged) o.SetTag("MainCamera");
  o.SetActive(c.active);
  parent.SetActive(c.parentActive);
  cam.SetEnabled(c.enabled);
  if (c.destroyed) world.DestroyNow(o);
  EXPECT_EQ(FindMainCamera(world), c.found ? &cam : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainCameraRules,
                         ::testing::Values(MainCameraCase{"qualifies", true, true, true, true, false, true},
                                           MainCameraCase{"untagged", false, true, true, true, false, false},
                                           MainCameraCase{"inactive", true, false, true, true, false, false},
                                           MainCameraCase{"parentInactive", true, true, false, true, false, false},
                                           MainCameraCase{"disabled", true, true, true, false, false, false},
                                           MainCameraCase{"destroyed", true, true, true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A comes first but is disabled, and C would qualify too: the answer B shows that the search
// passes over a failed candidate and stops at the first good one.
TEST_F(CameraTest, MainCameraSkipsADisabledCameraForALaterEnabledOne) {
  GameObject& a = world.CreateObject("A");
  a.SetTag("MainCamera");
  a.AddComponent<Camera>().SetEnabled(false);
  GameObject& b = world.CreateObject("B");
  b.SetTag("MainCamera");
  Camera& second = b.AddComponent<Camera>();
  GameObject& c = world.CreateObject("C");
  c.SetTag("MainCamera");
  c.AddComponent<Camera>();
  EXPECT_EQ(FindMainCamera(world), &second);
}

// Stack order decides, not creation order: Second was created after First yet draws before it. Of
// the six entries, the disabled camera, the one that is not an overlay, the destroyed one and the
// repeated Second drop out.
TEST_F(CameraTest, RenderOrderIsTheBaseThenItsUsableOverlaysInStackOrderOnce) {
  Camera& main = MakeCamera("Main");
  main.GetGameObject().SetTag("MainCamera");
  Camera& first = MakeCamera("First");
  Camera& disabled = MakeCamera("Disabled");
  Camera& notOverlay = MakeCamera("NotOverlay");
  Camera& second = MakeCamera("Second");
  Camera& gone = MakeCamera("Gone");
  for (Camera* c : {&first, &disabled, &second, &gone}) c->SetRenderType(CameraRenderType::Overlay);
  disabled.SetEnabled(false);
  auto& stack = main.CameraStack();
  for (Camera* c : {&second, &disabled, &notOverlay, &first, &gone, &second}) stack.emplace_back(c);
  world.DestroyNow(gone.GetGameObject());

  EXPECT_EQ(CameraRenderOrder(world), (std::vector<Camera*>{&main, &second, &first}));
}

TEST_F(CameraTest, WithoutAMainCameraTheLowestDepthBaseCameraDraws) {
  Camera& overlay = MakeCamera("Overlay");
  overlay.SetRenderType(CameraRenderType::Overlay);
  Camera& high = MakeCamera("High");
  high.SetDepth(3.f);
  Camera& low = MakeCamera("Low");
  low.SetDepth(-1.f);
  EXPECT_EQ(CameraRenderOrder(world), std::vector<Camera*>{&low});
  // One candidate goes by its object, the other by its component. What is left is an enabled
  // overlay, which cannot stand in as a base.
  low.GetGameObject().SetActive(false);
  high.SetEnabled(false);
  EXPECT_TRUE(CameraRenderOrder(world).empty());
}

TEST_F(CameraTest, ADirectorOnTheCameraHandsItTheShotsFieldOfView) {
  world.EnsureProjectLive();
  Camera& cam = MakeCamera("Main");
  // With no blend time the shot takes over at once, so the checks can expect its exact values and
  // not something on the way to them.
  cam.GetGameObject().AddComponent<CameraDirector>().blendTime = 0.f;
  GameObject& shot = world.CreateObject("Shot");
  shot.GetTransform().SetPosition({0.f, 3.f, -8.f});
  shot.AddComponent<VirtualCamera>().fieldOfView = 35.f;
  world.Step(1.f / 60.f);
  world.Step(1.f / 60.f);
  EXPECT_FLOAT_EQ(cam.FieldOfView(), 35.f);
  EXPECT_EQ(cam.GetTransform().Position(), glm::vec3(0.f, 3.f, -8.f));
}

}  // namespace
}  // namespace Engine
