// A static collider keeps its world shape between steps while nothing it depends on changes;
// any change to its object, an ancestor or its own shape values must still be seen.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace Engine::Testing {
namespace {

class StaticShapeTest : public PhysicsFixture {};

TEST_F(StaticShapeTest, EditsOfTheObjectItsAncestorsOrItsShapeMoveTheVolume) {
  // A car standing at (0, 0, 10); a trigger volume under a parent, away from it at first.
  GameObject& car = Object("car", {0.f, 0.f, 10.f});
  Box(car, {1.f, 1.f, 1.f});
  Body(car, /*kinematic=*/true);
  GameObject& parent = Object("parent", {0.f, 0.f, 0.f});
  GameObject& zone = world.CreateObject("zone", &parent);
  BoxCollider& box = Box(zone, {2.f, 2.f, 2.f}, /*trigger=*/true);
  BoxCollider& carBox = *car.GetComponent<BoxCollider>();

  struct Edit {
    const char* name;
    std::function<void()> apply;
    bool touching;
  };
  const std::vector<Edit> edits = {
      {"nothing changed", [] {}, false},
      {"the parent moves it onto the car",
       [&] {
         parent.GetTransform().SetPosition({0.f, 0.f, 10.f});
       },
       true},
      {"shrunk away from the car",
       [&] {
         box.SetSize({0.1f, 0.1f, 0.1f});
       },
       true},  // the car is at its centre
      {"its centre moved off",
       [&] {
         box.SetCenter({0.f, 0.f, 3.f});
       },
       false},
      {"the parent turned half round brings it back past the car",
       [&] {
         parent.GetTransform().SetPosition({0.f, 0.f, 13.f});
         parent.GetTransform().SetRotation(glm::angleAxis(glm::radians(180.f), glm::vec3(0.f, 1.f, 0.f)));
       },
       true},
      {"the object itself moved up",
       [&] {
         zone.GetTransform().SetLocalPosition({0.f, 5.f, 0.f});
       },
       false},
      {"the parent scaled down brings it near again", [&] { parent.GetTransform().SetLocalScale(glm::vec3(0.1f)); },
       false},
      {"grown back to reach the car",
       [&] {
         box.SetSize({200.f, 200.f, 200.f});
       },
       true},
      {"unparented: it stands at the origin",
       [&] {
         zone.GetTransform().SetParent(nullptr, /*worldPositionStays=*/false);
         box.SetSize({2.f, 2.f, 2.f});
         box.SetCenter(glm::vec3(0.f));
       },
       false},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    edit.apply();
    Steps(2);
    EXPECT_EQ(Physics().AreTouching(box, carBox), edit.touching);
  }
}

}  // namespace
}  // namespace Engine::Testing
