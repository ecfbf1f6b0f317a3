/*
 * Checks which virtual camera a director shows and how it moves the main camera from one to the
 * next. Shots compete by priority, then by how recently they were activated; the winner is picked
 * when the world steps, so changes become visible after a frame. On a change the director either
 * cuts or blends position, rotation and field of view from the pose on screen. The table tests
 * build a new rig for each case, so that no blend or activation order carries over.
 */
#include "engine/vcam/camera_director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/vcam/virtual_camera.h"
#include "engine/vcam/virtual_camera_system.h"

namespace Engine {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& where) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << where;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << where;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << where;
}

// A main camera with a director, and shots made on demand.
struct DirectorRig {
  // The world is declared before cameraObject because the reference is initialised from it;
  // members are initialised in the order of their declaration, not of this list.
  DirectorRig() : cameraObject(world.CreateObject("Main Camera")) {
    cameraObject.SetTag("MainCamera");
    director = &cameraObject.AddComponent<CameraDirector>();
    world.EnsureProjectLive();
  }
  // The object is switched off before the camera component is added, so a shot made with active =
  // false does not count as activated until a test switches it on.
  VirtualCamera& Shot(const std::string& name, int priority, glm::vec3 position, bool active = true) {
    GameObject& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.SetActive(active);
    auto& camera = object.AddComponent<VirtualCamera>();
    camera.priority = priority;
    return camera;
  }
  void Frame(float seconds = 0.1f) { world.Step(seconds); }
  glm::vec3 CameraPosition() const { return cameraObject.GetTransform().Position(); }

  World world;
  GameObject& cameraObject;
  CameraDirector* director = nullptr;
};

// The rig is a plain struct so that table tests can make one per case, while the other tests get
// the same members through the fixture.
struct DirectorFixture : ::testing::Test, DirectorRig {};

TEST(DirectorTest, TheHighestPriorityLiveShotDrives) {
  struct Case {
    const char* name;
    std::vector<int> priorities;
    std::vector<bool> active;
    int chosen;  // -1: none
  };
  const Case cases[] = {
      {"highest wins", {10, 20, 15}, {true, true, true}, 1},
      {"inactive ones do not count", {10, 20, 15}, {true, false, true}, 2},
      {"a tie goes to the one activated last", {10, 10}, {true, true}, 1},
      {"none live", {10, 20}, {false, false}, -1},
  };
  for (const Case& c : cases) {
    DirectorRig f;
    std::vector<VirtualCamera*> shots;
    // Each shot stands at its own index on the x axis, so the main camera's position tells which
    // one is driving. The first shot is expected in place after a single frame, without a blend
    // from the camera's starting position.
    for (size_t i = 0; i < c.priorities.size(); ++i)
      shots.push_back(&f.Shot("Shot" + std::to_string(i), c.priorities[i], glm::vec3(float(i), 0.f, 0.f), c.active[i]));
    f.Frame();
    VirtualCamera* expected = c.chosen < 0 ? nullptr : shots[c.chosen];
    EXPECT_EQ(f.world.System<VirtualCameraSystem>().Chosen(), expected) << c.name;
    EXPECT_EQ(f.director->ActiveCamera(), expected) << c.name;
    if (expected) ExpectNear(f.CameraPosition(), expected->GetTransform().Position(), c.name);
  }
}

TEST_F(DirectorFixture, ActivatingAndDeactivatingSwitchesShots) {
  // A cut puts the new shot's position on screen in the frame that sees the switch, so one frame
  // per step is enough here.
  director->blendStyle = BlendStyle::Cut;
  VirtualCamera& race = Shot("Race", 10, {0, 5, -10});
  VirtualCamera& preview = Shot("Preview", 10, {50, 30, 0}, false);
  Frame();
  EXPECT_EQ(director->ActiveCamera(), &race);

  preview.GetGameObject().SetActive(true);  // same priority, activated later
  Frame();
  EXPECT_EQ(director->ActiveCamera(), &preview);
  ExpectNear(CameraPosition(), {50, 30, 0}, "preview shown");

  preview.GetGameObject().SetActive(false);
  Frame();
  EXPECT_EQ(director->ActiveCamera(), &race);
  race.GetGameObject().SetActive(false);
  race.GetGameObject().SetActive(true);  // re-activation makes it the most recent
  // Three activation changes happen before one frame. The order of the calls decides the tie, so
  // preview, switched on after race, wins.
  preview.GetGameObject().SetActive(true);
  Frame();
  EXPECT_EQ(director->ActiveCamera(), &preview);
  // Disabling the component takes a shot out of the running just as deactivating its object does.
  race.SetEnabled(false);
  preview.SetEnabled(false);
  Frame();
  EXPECT_EQ(director->ActiveCamera(), nullptr);
  ExpectNear(CameraPosition(), {50, 30, 0}, "no shot: the camera stays");
}

TEST(DirectorTest, BlendsRunFromTheShownPoseToTheNewShot) {
  struct Case {
    const char* name;
    BlendStyle style;
    float blendTime;
    float after;  // seconds after the switch frame, in quarter-second frames
    float x;
    bool blending;
  };
  // Ease in-out follows 3t^2 - 2t^3: at a quarter that is 0.1875 - 0.03125 = 0.15625, and at half
  // exactly 0.5. A cut or a zero blend time has already arrived in the switch frame, so those
  // cases step no further frames.
  const Case cases[] = {
      {"ease in-out, halfway", BlendStyle::EaseInOut, 1.f, 0.5f, 5.f, true},
      {"ease in-out, a quarter", BlendStyle::EaseInOut, 1.f, 0.25f, 10.f * 0.15625f, true},
      {"linear, a quarter", BlendStyle::Linear, 1.f, 0.25f, 2.5f, true},
      {"ended", BlendStyle::EaseInOut, 1.f, 1.f, 10.f, false},
      {"cut", BlendStyle::Cut, 1.f, 0.f, 10.f, false},
      {"zero time cuts", BlendStyle::EaseInOut, 0.f, 0.f, 10.f, false},
  };
  for (const Case& c : cases) {
    DirectorRig f;
    f.director->blendStyle = c.style;
    f.director->blendTime = c.blendTime;
    VirtualCamera& a = f.Shot("A", 10, {0, 0, 0});
    a.fieldOfView = 40.f;
    VirtualCamera& b = f.Shot("B", 20, {10, 0, 0}, false);
    b.fieldOfView = 60.f;
    b.GetTransform().SetEulerAngles({0, 90, 0});
    f.Frame();
    b.GetGameObject().SetActive(true);
    f.Frame();  // the switch is seen: the view still shows A
    // The small margin keeps rounding from adding a frame: 0.5 gives two steps, 0 gives none.
    for (float t = 0.f; t < c.after - 1e-4f; t += 0.25f) f.Frame(0.25f);
    // The distance covered is the blend weight, and the other values must share it. At x = 2.5 the
    // weight is 0.25, the field of view 40 + 5 = 45 and the yaw 22.5.
    const float w = c.x / 10.f;
    EXPECT_NEAR(f.CameraPosition().x, c.x, 1e-4f) << c.name;
    EXPECT_NEAR(f.director->FieldOfView(), 40.f + 20.f * w, 1e-3f) << c.name;
    EXPECT_NEAR(f.cameraObject.GetTransform().EulerAngles().y, 90.f * w, 1e-2f) << c.name;
    EXPECT_EQ(f.director->IsBlending(), c.blending) << c.name;
    EXPECT_EQ(f.director->ActiveCamera(), &b) << c.name;
  }
}

TEST_F(DirectorFixture, ASwitchDuringABlendStartsFromTheBlendedPose) {
  director->blendStyle = BlendStyle::Linear;
  director->blendTime = 1.f;
  VirtualCamera& a = Shot("A", 10, {0, 0, 0});
  VirtualCamera& b = Shot("B", 20, {10, 0, 0}, false);
  Frame();
  b.GetGameObject().SetActive(true);
  Frame();
  Frame(0.25f);
  Frame(0.25f);
  ExpectNear(CameraPosition(), {5, 0, 0}, "halfway to B");
  b.GetGameObject().SetActive(false);
  // This frame lasts 0.1 s, yet the view must not move: the frame that sees a switch shows the
  // starting pose, and the blend's time runs from the next one.
  Frame();
  ExpectNear(CameraPosition(), {5, 0, 0}, "the way back starts where the view is");
  Frame(0.25f);
  Frame(0.25f);
  // Half of the way from 5 to 0. Had the blend started at B's own position, the view would be at 5
  // here.
  ExpectNear(CameraPosition(), {2.5f, 0, 0}, "halfway back");
  EXPECT_EQ(director->ActiveCamera(), &a);
}

TEST_F(DirectorFixture, ThePoseHookHearsEveryWrittenPose) {
  std::vector<float> fovs;
  world.System<VirtualCameraSystem>().SetPoseHook([&](CameraDirector& b, const CameraPose& pose) {
    EXPECT_EQ(&b, director);
    fovs.push_back(pose.fieldOfView);
  });
  Shot("A", 10, {0, 0, 0}).fieldOfView = 35.f;
  Frame();
  Frame();
  // The pose is the same in both frames and is still reported twice.
  EXPECT_EQ(fovs, (std::vector<float>{35.f, 35.f}));
}

}  // namespace
}  // namespace Engine
