// Component lookups by type: the answer of a cast is remembered per exact class, so a lookup
// must still find derived classes, skip unrelated ones, adjust pointers across several bases
// and reach interfaces that are no components.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Engine {
namespace {

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
// An interface that is no component, first among the bases so that the Component part does
// not start at the object's address.
struct Named {
  virtual ~Named() = default;
  virtual const char* Label() const { return "named"; }
  int padding[3] = {1, 2, 3};
};
struct Both : Named, Base {};

TEST(ComponentLookupTest, FindsByExactClassBaseOrInterfaceWhateverWasAskedBefore) {
  World world;
  GameObject& a = world.CreateObject("A");
  Other& other = a.AddComponent<Other>();
  Derived& derived = a.AddComponent<Derived>();
  GameObject& b = world.CreateObject("B");
  Both& both = b.AddComponent<Both>();
  Base& plain = b.AddComponent<Base>();

  // Asked twice: the second answer comes from what the first one learnt.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(a.GetComponent<Base>(), &derived);
    EXPECT_EQ(a.GetComponent<Derived>(), &derived);
    EXPECT_EQ(a.GetComponent<Other>(), &other);
    EXPECT_EQ(a.GetComponent<Both>(), nullptr);
    EXPECT_EQ(a.GetComponent<Named>(), nullptr);
    EXPECT_EQ(b.GetComponent<Base>(), static_cast<Base*>(&both));
    EXPECT_EQ(b.GetComponent<Named>(), static_cast<Named*>(&both));
    EXPECT_EQ(b.GetComponent<Derived>(), nullptr);
    EXPECT_EQ(b.GetComponents<Base>(), (std::vector<Base*>{&both, &plain}));
    EXPECT_EQ(b.GetComponents<Component>().size(), 2u);
    EXPECT_STREQ(b.GetComponent<Named>()->Label(), "named");
  }
  world.Destroy(derived);
  world.Step(0.1f);
  EXPECT_EQ(a.GetComponent<Base>(), nullptr) << "a destroyed component is not found";
}

}  // namespace
}  // namespace Engine
