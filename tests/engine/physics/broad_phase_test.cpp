#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_fixture.h"
#include "engine/random/random.h"

namespace Engine {
namespace {

using Testing::PhysicsFixture;

// The broad phase must find exactly the pairs a test of every pair would find, whatever the
// sizes (small, larger than a cell, larger than the whole grid budget) and however things move.
class BroadPhaseTest : public PhysicsFixture {
 protected:
  struct Placed {
    Collider* collider;
    Rigidbody* body;  // nullptr: static
  };

  void Populate(Random& random) {
    auto place = [&](GameObject& o) {
      o.GetTransform().SetPosition({random.Range(-40.f, 40.f), random.Range(-3.f, 3.f), random.Range(-40.f, 40.f)});
      o.GetTransform().SetRotation(glm::angleAxis(
          random.Range(0.f, 6.28f), glm::normalize(glm::vec3(random.Range(-1.f, 1.f), 1.f, random.Range(-1.f, 1.f)))));
    };
    for (int i = 0; i < 160; ++i) {
      GameObject& o = Object("body" + std::to_string(i));
      place(o);
      const float size = i % 10 == 0 ? random.Range(5.f, 12.f) : random.Range(0.5f, 3.f);
      Collider& c = i % 3 == 0 ? static_cast<Collider&>(Ball(o, size * 0.5f, i % 7 == 0))
                               : static_cast<Collider&>(Box(o, glm::vec3(size, size * 0.5f, size * 1.5f), i % 7 == 0));
      Rigidbody& body = Body(o, i % 5 != 0);  // one in five dynamic, floating (no gravity)
      placed.push_back({&c, &body});
    }
    for (int i = 0; i < 40; ++i) {
      GameObject& o = Object("static" + std::to_string(i));
      place(o);
      Collider& c = Box(o, glm::vec3(random.Range(1.f, 20.f), 2.f, random.Range(1.f, 20.f)), i % 2 == 0);
      placed.push_back({&c, nullptr});
    }
    GameObject& huge = Object("huge");
    placed.push_back({&Box(huge, glm::vec3(500.f, 1.f, 500.f), true), nullptr});
  }

  // The pair rules of PhysicsWorld, applied to every pair.
  static bool Reports(const Placed& a, const Placed& b) {
    const bool ta = a.collider->IsTrigger(), tb = b.collider->IsTrigger();
    if (ta && tb) return false;
    if (ta || tb) {
      if (!a.body && !b.body) return false;
    } else {
      const bool dynamic = (a.body && !a.body->IsKinematic()) || (b.body && !b.body->IsKinematic());
      if (!dynamic) return false;
    }
    const float margin = (ta || tb) ? 0.f : 0.01f;
    return ShapesOverlap(a.collider->ComputeWorldShape(), b.collider->ComputeWorldShape(), margin);
  }

  void ExpectSameAsEveryPair() {
    size_t expected = 0;
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const bool reports = Reports(placed[i], placed[j]);
        expected += reports;
        ASSERT_EQ(Physics().AreTouching(*placed[i].collider, *placed[j].collider), reports)
            << placed[i].collider->GetGameObject().Name() << " / " << placed[j].collider->GetGameObject().Name();
      }
    EXPECT_EQ(Physics().PairCount(), expected);
    EXPECT_GT(expected, 20u) << "the layout should produce a fair number of pairs";
  }

  std::vector<Placed> placed;
};

TEST_F(BroadPhaseTest, FindsExactlyThePairsOfAnAllPairsTest) {
  for (float cellSize : {1.f, 4.f, 16.f}) {
    SCOPED_TRACE(cellSize);
    Random random(42);
    for (auto& p : placed) world.DestroyNow(p.collider->GetGameObject());
    placed.clear();
    Physics().SetCellSize(cellSize);
    Populate(random);
    for (int round = 0; round < 4; ++round) {
      Physics().PhysicsStep(0.02f);
      ExpectSameAsEveryPair();
      // Move everything (statics too) by code; dynamic bodies are placed there.
      for (auto& p : placed) {
        Transform& t = p.collider->GetTransform();
        t.SetPosition(t.Position() + glm::vec3(random.Range(-4.f, 4.f), 0.f, random.Range(-4.f, 4.f)));
      }
    }
    world.Step(0.02f);  // release the destroyed objects of the last round
  }
}

}  // namespace
}  // namespace Engine
