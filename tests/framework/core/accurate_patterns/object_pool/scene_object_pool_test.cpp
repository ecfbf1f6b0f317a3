/*
 * Checks a pool that hands out scene objects and takes them back. GetObject reuses the object
 * released last, or creates one when no usable idle object is left; Release deactivates an object
 * and stores it. The fixture loads a scene with a holder object, which most tests pass as the
 * parent for new objects. The pool does not keep its objects or its parent alive, so it must cope
 * with either being destroyed.
 */
#include "framework/core/accurate_patterns/object_pool/scene_object_pool.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "support/test_world.h"

namespace {

using Engine::GameObject;
using Engine::Testing::TestWorld;
using TessarinFramework::Core::AccuratePatterns::ObjectPool::SceneObjectPool;

class SceneObjectPoolTest : public ::testing::Test {
 protected:
  SceneObjectPoolTest() {
    // The builder runs when the scene is loaded, so parent_ is null until LoadScene below has
    // returned.
    world_.AddScene("Level", [this](Engine::Scene& scene) {
      parent_ = &scene.CreateObject("Holder");
      parent_->GetTransform().SetPosition({5.f, 0.f, 0.f});
    });
    scene_ = world_.LoadScene("Level");
    // Objects made without a parent go to the active scene, so the loaded scene has to be made
    // active first.
    world_.Scenes().SetActiveScene(*scene_);
  }

  TestWorld world_;
  Engine::Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
};

TEST_F(SceneObjectPoolTest, AnEmptyPoolCreatesAnActiveNamedObjectUnderItsParentKeepingItsWorldPosition) {
  SceneObjectPool pool(world_.GetWorld(), &parent_->GetTransform());
  GameObject* made = pool.GetObject().Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), SceneObjectPool::kCreatedName);
  EXPECT_TRUE(made->IsActiveInHierarchy());
  EXPECT_EQ(made->GetTransform().Parent(), &parent_->GetTransform());
  EXPECT_EQ(&made->GetScene(), scene_);
  EXPECT_NEAR(made->GetTransform().Position().x, 0.f, 1e-5f);
  // The holder stands at x = 5 and the new object at the world origin, so its local x is 0 - 5 =
  // -5. With a holder at the origin, keeping the world position and keeping the local one would
  // look the same.
  EXPECT_NEAR(made->GetTransform().LocalPosition().x, -5.f, 1e-5f);
}

TEST_F(SceneObjectPoolTest, WithoutAParentObjectsGoToTheRootOfTheActiveScene) {
  SceneObjectPool pool(world_.GetWorld());
  GameObject* made = pool.GetObject().Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTransform().Parent(), nullptr);
  EXPECT_EQ(&made->GetScene(), scene_);
}

TEST_F(SceneObjectPoolTest, IdleObjectsAreInactiveAndComeBackActiveInLastInFirstOutOrder) {
  SceneObjectPool pool(world_.GetWorld(), &parent_->GetTransform());
  GameObject* a = pool.GetObject().Get();
  GameObject* b = pool.GetObject().Get();
  ASSERT_NE(a, b);
  pool.Release(a);
  pool.Release(b);
  EXPECT_FALSE(a->IsActiveSelf());
  EXPECT_FALSE(b->IsActiveSelf());
  // SizeCount counts idle entries, not objects handed out.
  EXPECT_EQ(pool.SizeCount(), 2);
  EXPECT_EQ(pool.GetObject().Get(), b);
  EXPECT_TRUE(b->IsActiveSelf());
  EXPECT_EQ(pool.GetObject().Get(), a);
  EXPECT_TRUE(a->IsActiveSelf());
}

TEST_F(SceneObjectPoolTest, DoubleReleaseHandsTheSameObjectOutTwiceAndNoneIsIgnored) {
  SceneObjectPool pool(world_.GetWorld());
  GameObject* a = pool.GetObject().Get();
  pool.Release(nullptr);
  EXPECT_EQ(pool.SizeCount(), 0);
  pool.Release(a);
  pool.Release(a);
  // Releases are not checked for duplicates: one object takes two entries, and two callers can end
  // up holding it at once.
  EXPECT_EQ(pool.SizeCount(), 2);
  EXPECT_EQ(pool.GetObject().Get(), a);
  EXPECT_EQ(pool.GetObject().Get(), a);
  EXPECT_TRUE(a->IsActiveSelf());
}

// An idle object can vanish with its scene; the pool must never touch it again.
TEST_F(SceneObjectPoolTest, IdleObjectsDestroyedMeanwhileAreSkipped) {
  SceneObjectPool pool(world_.GetWorld(), &parent_->GetTransform());
  GameObject* a = pool.GetObject().Get();
  GameObject* b = pool.GetObject().Get();
  pool.Release(a);
  pool.Release(b);
  world_->DestroyNow(*b);
  world_.Step();  // b's memory is released at the end of this frame
  // The destroyed b is on top of the stack, so it has to be dropped before a is reached.
  EXPECT_EQ(pool.GetObject().Get(), a);
  // Unloading destroys the holder as well as a, which is in use at this point. The pool is then
  // empty and without a parent, so the next request must create an object at the root.
  EXPECT_TRUE(world_.UnloadScene("Level"));
  world_.Step();
  // The parent went with the scene: new objects go to the active scene (the whole-run one).
  EXPECT_EQ(pool.Parent(), nullptr);
  GameObject* made = pool.GetObject().Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTransform().Parent(), nullptr);
}

}  // namespace
