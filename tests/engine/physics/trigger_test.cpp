#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics_fixture.h"

namespace Engine {
namespace {

using Testing::ContactRecorder;
using Testing::PhysicsFixture;
using Lines = std::vector<std::string>;

// A static trigger zone at z = 10 and a car (kinematic body, box, two recorders of which the
// second is disabled) that code moves along z, as the cars are moved along their paths.
class TriggerTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    zone = &Object("zone", {0.f, 0.f, 10.f});
    zoneBox = &Box(*zone, {4.f, 4.f, 4.f}, true);
    Recorder(*zone, "a");
    Recorder(*zone, "b").SetEnabled(false);
    car = &Object("car", {0.f, 0.f, 0.f});
    carBox = &Box(*car, {1.f, 1.f, 2.f});
    Body(*car, true);
    Recorder(*car, "a");
    Recorder(*car, "b").SetEnabled(false);
    zoneRef = zone;
    carRef = car;
  }
  // Destroys the objects of the last SetUp (whatever is left of them) and forgets the journal.
  void TearDownObjects() {
    if (zoneRef) world.DestroyNow(*zoneRef);
    if (carRef) world.DestroyNow(*carRef);
    Steps(1);
    journal.clear();
  }
  void DriveTo(float z) {
    car->GetTransform().SetPosition({0.f, 0.f, z});
    Steps(1);
  }
  Lines Take() { return std::exchange(journal, {}); }

  GameObject* zone = nullptr;
  GameObject* car = nullptr;
  Weak<GameObject> zoneRef, carRef;
  BoxCollider* zoneBox = nullptr;
  BoxCollider* carBox = nullptr;
};

const Lines kEntered{"zone.a entered car", "zone.b entered car", "car.a entered zone", "car.b entered zone"};
const Lines kLeft{"zone.a left car", "zone.b left car", "car.a left zone", "car.b left zone"};
// The side whose collider registered earlier hears first: the car's once the zone's came back.
const Lines kEnteredCarFirst{"car.a entered zone", "car.b entered zone", "zone.a entered car", "zone.b entered car"};
const Lines kLeftCarFirst{"car.a left zone", "car.b left zone", "zone.a left car", "zone.b left car"};

TEST_F(TriggerTest, EnterAndLeaveReachEveryComponentOfBothObjectsOnce) {
  Lines all;
  for (float z = 0.f; z <= 20.f; z += 0.5f) {
    DriveTo(z);
    for (auto& line : Take()) all.push_back(line + " @" + std::to_string(static_cast<int>(z * 10.f)));
  }
  // The zone spans z 8..12 and the car is 2 long: they overlap from z = 7 to z = 13.
  EXPECT_EQ(all, (Lines{"zone.a entered car @70", "zone.b entered car @70", "car.a entered zone @70",
                        "car.b entered zone @70", "zone.a left car @135", "zone.b left car @135",
                        "car.a left zone @135", "car.b left zone @135"}));
}

// Once one side of an overlapping pair stops taking part, the pair is gone: no leave is
// sent to either side and nothing more is heard; coming back inside begins it anew.
TEST_F(TriggerTest, PairEndsSilentlyWhenEitherSideStopsTakingPart) {
  const struct {
    const char* name;
    std::function<void()> stop;
    std::function<void()> resume;  // empty: cannot come back
    bool zoneComesBackLater = false;
  } cases[] = {
      {"car deactivated", [this] { car->SetActive(false); }, [this] { car->SetActive(true); }},
      {"zone deactivated", [this] { zone->SetActive(false); }, [this] { zone->SetActive(true); }, true},
      {"car collider disabled", [this] { carBox->SetEnabled(false); }, [this] { carBox->SetEnabled(true); }},
      {"zone collider disabled", [this] { zoneBox->SetEnabled(false); }, [this] { zoneBox->SetEnabled(true); }, true},
      {"car destroyed now", [this] { world.DestroyNow(*car); }, nullptr},
      {"zone destroyed at the end of the frame", [this] { world.Destroy(*zone); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDownObjects();
    SetUp();
    DriveTo(10.f);
    ASSERT_EQ(Take(), kEntered);
    c.stop();
    DriveTo(10.5f);
    DriveTo(11.f);
    EXPECT_EQ(Take(), Lines{});
    if (c.resume) {
      c.resume();
      DriveTo(11.f);
      EXPECT_EQ(Take(), c.zoneComesBackLater ? kEnteredCarFirst : kEntered);
      DriveTo(20.f);
      EXPECT_EQ(Take(), c.zoneComesBackLater ? kLeftCarFirst : kLeft);
    } else {
      if (carRef) DriveTo(20.f);
      if (carRef) DriveTo(10.f);
      Steps(2);
      EXPECT_EQ(Take(), Lines{});
    }
  }
}

TEST_F(TriggerTest, ObjectsInactiveFromTheStartAreNeverNotified) {
  GameObject& parent = Object("parked");
  parent.SetActive(false);
  GameObject& child = world.CreateObject("ghost", &parent);
  Box(child);
  Body(child, true);
  Recorder(child);
  GameObject& hidden = Object("hidden", {0.f, 0.f, 10.f});
  hidden.SetActive(false);
  Box(hidden, glm::vec3(1.f), true);
  Recorder(hidden);
  for (float z = 0.f; z <= 20.f; z += 0.5f) {
    child.GetTransform().SetPosition({0.f, 0.f, z});
    DriveTo(z);
  }
  for (const auto& line : journal) {
    EXPECT_EQ(line.find("ghost"), std::string::npos) << line;
    EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
  }
}

class ContactRulesTest : public PhysicsFixture {};

// Which pairs report: triggers need a non-trigger partner and a body on one side.
TEST_F(ContactRulesTest, OnlyPairsWithATriggerAndABodyOrADynamicBodyReport) {
  const struct {
    const char* name;
    bool moverTrigger;
    int moverBody;  // 0 none, 1 kinematic, 2 dynamic (no gravity)
    bool zoneTrigger;
    Lines expected;
    bool moverBall = false;
  } cases[] = {
      {"kinematic solid in static trigger", false, 1, true, {"zone.r entered mover", "mover.r entered zone"}},
      {"dynamic solid in static trigger", false, 2, true, {"zone.r entered mover", "mover.r entered zone"}},
      {"kinematic trigger over static solid", true, 1, false, {"zone.r entered mover", "mover.r entered zone"}},
      {"trigger against trigger", true, 1, true, {}},
      {"static solid in static trigger", false, 0, true, {}},
      {"kinematic solid against static solid", false, 1, false, {}},
      {"dynamic solid against static solid", false, 2, false, {"zone.r began mover", "mover.r began zone"}},
      {"kinematic ball in static trigger", false, 1, true, {"zone.r entered mover", "mover.r entered zone"}, true},
      {"kinematic trigger ball over static solid",
       true,
       1,
       false,
       {"zone.r entered mover", "mover.r entered zone"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& zone = Object("zone");
    Box(zone, glm::vec3(3.f), c.zoneTrigger);
    Recorder(zone);
    GameObject& mover = Object("mover", {0.f, 0.5f, 0.f});
    if (c.moverBall)
      Ball(mover, 0.5f, c.moverTrigger);
    else
      Box(mover, glm::vec3(1.f), c.moverTrigger);
    if (c.moverBody) Body(mover, c.moverBody == 1, false);
    Recorder(mover);
    Steps(1);
    EXPECT_EQ(journal, c.expected);
    journal.clear();
    world.DestroyNow(zone);
    world.DestroyNow(mover);
    Steps(1);
  }
}

// A collider on a child of the body's object: both objects hear, the collider's first.
TEST_F(ContactRulesTest, ColliderOnAChildReportsToItsObjectAndTheBodysObject) {
  GameObject& zone = Object("zone", {0.f, 0.f, 10.f});
  Box(zone, glm::vec3(4.f), true);
  GameObject& car = Object("car");
  Body(car, true);
  Recorder(car);
  GameObject& bumper = world.CreateObject("bumper", &car);
  bumper.GetTransform().SetLocalPosition({0.f, 0.f, 1.5f});
  Box(bumper, {1.f, 0.5f, 0.5f});
  Recorder(bumper);
  car.GetTransform().SetPosition({0.f, 0.f, 7.f});  // the bumper, 1.5 ahead, reaches into the zone
  Steps(1);
  EXPECT_EQ(journal, (Lines{"bumper.r entered zone", "car.r entered zone"}));
}

// A handler that switches off its partner: nothing more of that pair is heard.
class Deactivator : public Component {
 protected:
  void OnTriggerEntered(Collider& other) override { other.GetGameObject().SetActive(false); }
};

TEST_F(TriggerTest, HandlerDeactivatingTheOtherSideCutsTheDispatchShort) {
  world.DestroyNow(*zone);
  zone = &Object("zone2", {0.f, 0.f, 10.f});
  Box(*zone, {4.f, 4.f, 4.f}, true);
  Recorder(*zone, "first");
  zone->AddComponent<Deactivator>();
  Recorder(*zone, "after");
  DriveTo(10.f);
  // The car registered first, so its side hears first; the zone's remaining components do not.
  EXPECT_EQ(Take(), (Lines{"car.a entered zone2", "car.b entered zone2", "zone2.first entered car"}));
  EXPECT_FALSE(car->IsActiveSelf());
}

// The failed car: its controller components are disabled, gravity and a push throw it out
// of the turn, and the reset puts it back inside; it hears both the leave and the new enter.
TEST_F(ContactRulesTest, ThrownCarLeavesItsZoneAndEntersAgainWhenPutBack) {
  Physics().SetGroundPlane({0.f});
  GameObject& turn = Object("turn", {0.f, 1.f, 0.f});
  Box(turn, {6.f, 2.f, 6.f}, true);
  GameObject& car = Object("car", {0.f, 0.3f, 0.f});
  Box(car, {1.f, 0.6f, 2.f});
  Rigidbody& body = Body(car, false, false, 1.f);
  Recorder(car, "drift").SetEnabled(false);
  Steps(1);
  EXPECT_EQ(journal, (Lines{"car.drift entered turn"}));
  journal.clear();
  body.SetUseGravity(true);
  body.AddForce({2000.f, 0.f, 2000.f});
  Steps(100);
  EXPECT_EQ(journal, (Lines{"car.drift left turn"}));
  journal.clear();
  body.SetUseGravity(false);
  car.GetTransform().SetPosition({0.f, 0.3f, 0.f});
  car.GetTransform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  body.ResetVelocity();
  Steps(3);
  EXPECT_EQ(journal, (Lines{"car.drift entered turn"}));
  EXPECT_EQ(car.GetTransform().Position(), glm::vec3(0.f, 0.3f, 0.f));
}

TEST_F(ContactRulesTest, CollisionReportsTheOtherSideAndTheNormalOnce) {
  GameObject& ground = Object("ground", {0.f, -0.5f, 0.f});
  Box(ground, {20.f, 1.f, 20.f});
  ContactRecorder& groundSide = Recorder(ground);
  GameObject& crate = Object("crate", {0.f, 2.f, 0.f});
  Box(crate);
  Rigidbody& body = Body(crate, false, true);
  ContactRecorder& crateSide = Recorder(crate);
  Steps(150);
  EXPECT_EQ(journal, (Lines{"ground.r began crate", "crate.r began ground"}));
  EXPECT_EQ(crateSide.lastCollision.other, ground.GetComponent<BoxCollider>());
  EXPECT_EQ(crateSide.lastCollision.otherBody, nullptr);
  EXPECT_NEAR(crateSide.lastCollision.normal.y, 1.f, 1e-4f);
  EXPECT_NEAR(groundSide.lastCollision.normal.y, -1.f, 1e-4f);
  EXPECT_EQ(groundSide.lastCollision.otherBody, &body);
  EXPECT_LT(crateSide.lastCollision.relativeVelocity.y, -1.f) << "it was falling when it hit";
  journal.clear();
  body.SetUseGravity(false);
  crate.GetTransform().SetPosition({0.f, 5.f, 0.f});
  Steps(2);
  EXPECT_EQ(journal, (Lines{"ground.r ended crate", "crate.r ended ground"}));
}

}  // namespace
}  // namespace Engine
