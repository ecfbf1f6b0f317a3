/*
 * Checks two components that pass engine notifications on to lists of callbacks: AnimatorBridge
 * for one named clip event, ColliderBridge for triggers and collisions beginning and ending. Clip
 * events come from playing a clip and trigger events from moving a car through a zone, while
 * collisions are raised directly through ComponentMoments. The callbacks write to locals of the
 * test, so the world must not be stepped after those are gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "framework/core/component_helpers/animator_bridge.h"
#include "framework/core/component_helpers/collider_bridge.h"
#include "support/test_world.h"

namespace {

using TessarinFramework::Game::AnimatorBridge;
using TessarinFramework::Game::ColliderBridge;

TEST(AnimatorBridge, AClipEventNamedClipCompletedRaisesTheCallbacksInOrder) {
  Engine::Testing::TestWorld world;
  Engine::GameObject& object = world->CreateObject("Model");
  auto& animator = object.AddComponent<Engine::Animator>();
  Engine::AnimationClip clip;
  clip.name = "Build";
  clip.loop = false;
  clip.length = 1.f;
  clip.events = {{0.25f, "Other"}, {0.5f, AnimatorBridge::kClipCompletedEvent}};
  animator.AddClip(clip);
  auto& bridge = object.AddComponent<AnimatorBridge>();
  std::vector<std::string> calls;
  bridge.onCompletedEvents.Add([&] { calls.push_back("first"); });
  bridge.onCompletedEvents.Add([&] { calls.push_back("second"); });
  // By 0.4 s the event "Other" at 0.25 s has passed and the one at 0.5 s has not, so the empty
  // list shows that other names are ignored.
  world.StepSeconds(0.4f);
  EXPECT_TRUE(calls.empty());
  world.StepSeconds(0.2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // Calling the method directly raises the same callbacks without any clip: two more calls make
  // four.
  bridge.ClipCompleted();
  EXPECT_EQ(calls.size(), 4u);
}

TEST(AnimatorBridge, ABridgeDestroyedBeforeItsAnimatorHearsNothingMore) {
  Engine::Testing::TestWorld world;
  Engine::GameObject& object = world->CreateObject("Model");
  auto& animator = object.AddComponent<Engine::Animator>();
  Engine::AnimationClip clip;
  clip.name = "Loop";
  clip.length = 0.5f;
  clip.events = {{0.1f, AnimatorBridge::kClipCompletedEvent}};
  animator.AddClip(clip);
  int calls = 0;
  auto& bridge = object.AddComponent<AnimatorBridge>();
  bridge.onCompletedEvents.Add([&] { ++calls; });
  // 0.2 s covers the event at 0.1 s once; the next lap would reach it at 0.6 s.
  world.StepSeconds(0.2f);
  EXPECT_EQ(calls, 1);
  // Only the bridge is destroyed. The animator keeps playing and firing the event, so a
  // subscription left behind would call into a destroyed component.
  world->Destroy(bridge);
  world.StepSeconds(2.f);  // four more laps of the looping clip
  EXPECT_EQ(calls, 1);
}

// A trigger zone with a bridge, and a kinematic car that code moves through it.
TEST(ColliderBridge, PassesTriggerAndCollisionNotificationsOnEnabledOrNot) {
  // Both passes expect the same journal: disabling the bridge does not silence it.
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    Engine::Testing::TestWorld world;
    world->EnsureProjectLive();
    Engine::GameObject& zone = world->CreateObject("Zone");
    zone.GetTransform().SetPosition({0.f, 0.f, 10.f});
    auto& zoneBox = zone.AddComponent<Engine::BoxCollider>();
    // The zone covers z from 8 to 12. The car is 2 long, so at z = 0 it is outside, at 10 it
    // covers 9 to 11, at 10.5 it covers 9.5 to 11.5 and at 30 it is out again. Moving within the
    // zone must not report a second enter, hence one enter and one exit.
    zoneBox.SetSize({4.f, 4.f, 4.f});
    zoneBox.SetTrigger(true);
    auto& bridge = zone.AddComponent<ColliderBridge>();
    bridge.SetEnabled(enabled);
    Engine::GameObject& car = world->CreateObject("Car");
    car.AddComponent<Engine::BoxCollider>().SetSize({1.f, 1.f, 2.f});
    car.AddComponent<Engine::Rigidbody>().SetKinematic(true);

    std::vector<std::string> journal;
    bridge.onTriggerEnterEvents.Add(
        [&](Engine::Collider& c) { journal.push_back("enter " + c.GetGameObject().Name()); });
    bridge.onTriggerExitEvents.Add([&](Engine::Collider& c) { journal.push_back("exit " + c.GetGameObject().Name()); });
    bridge.onCollisionEnterEvents.Add(
        [&](const Engine::Collision& c) { journal.push_back("began " + c.otherObject->Name()); });
    bridge.onCollisionExitEvents.Add(
        [&](const Engine::Collision& c) { journal.push_back("ended " + c.otherObject->Name()); });

    for (float z : {0.f, 10.f, 10.5f, 30.f}) {
      car.GetTransform().SetPosition({0.f, 0.f, z});
      // A few frames at each place let physics notice the car there before it is moved on.
      world.Step(3);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Car", "exit Car"}));

    // Collisions are passed on as the engine reports them (the same collision object).
    journal.clear();
    // No contact is simulated; otherObject is filled in because it is the one member the callbacks
    // read.
    Engine::Collision collision;
    collision.otherObject = &car;
    Engine::ComponentMoments::CollisionBegan(bridge, collision);
    Engine::ComponentMoments::CollisionEnded(bridge, collision);
    EXPECT_EQ(journal, (std::vector<std::string>{"began Car", "ended Car"}));
  }
}

}  // namespace
