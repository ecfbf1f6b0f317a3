/*
 * Checks that a TrackPath answers distance queries in world space, keeps up with its object and
 * that object's ancestors, and tells subscribers about edits but not about movement. Tests start
 * from a square of side 10 on one object, change the curve or a transform, and query again, so a
 * path left over from before the change shows up as a wrong point or length. Named handlers append
 * to the fixture's list, which lets a test compare the order of calls as well as their number.
 */
#include "engine/path/track_path.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Engine {
namespace {

// Zero handles make the edges straight, so expected values can be read off the corners. With side
// 10 the closed loop is 40 long, and distance 5 lies on the first edge, at (0, 0, 5).
TrackCurve Square(float side) {
  TrackCurve path({{0, 0, 0}, {0, 0, side}, {side, 0, side}, {side, 0, 0}});
  for (size_t i = 0; i < path.AnchorCount(); ++i) path.SetHandles(i, glm::vec3(0.f), glm::vec3(0.f));
  return path;
}

class TrackPathTest : public ::testing::Test {
 protected:
  TrackPathTest() {
    world.EnsureProjectLive();
    track = &world.CreateObject("track").AddComponent<TrackPath>(Square(10.f));
  }
  World world;
  TrackPath* track = nullptr;
  std::vector<std::string> calls;
};

TEST_F(TrackPathTest, QueriesAreInWorldSpaceAndFollowTheObject) {
  EXPECT_NEAR(track->Length(), 40.f, 1e-3f);
  EXPECT_NEAR(glm::length(track->GetPointAtDistance(5.f) - glm::vec3(0, 0, 5)), 0.f, 1e-4f);
  // The turn takes local (0, 0, 5) to (5, 0, 0) and the move adds 100 on x, hence (105, 0, 0)
  // below.
  track->GetTransform().SetPosition({100.f, 0.f, 0.f});
  track->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  // +Z of the object now points along world +X.
  EXPECT_NEAR(glm::length(track->GetPointAtDistance(5.f) - glm::vec3(105, 0, 0)), 0.f, 1e-3f);
  EXPECT_NEAR(glm::length(track->GetDirectionAtDistance(5.f) - glm::vec3(1, 0, 0)), 0.f, 1e-3f);
  // The first edge now runs from (100, 0, 0) to (110, 0, 0). The nearest point to the query is
  // (104, 0, 0), 4 units from the start.
  EXPECT_NEAR(track->GetClosestDistanceAlongPath({104.f, 3.f, 0.5f}), 4.f, 1e-3f);
}

// The world path follows every way the object's pose can change after a query: its
// parent moving or scaling, a new parent, being unparented, a grandparent turning.
TEST_F(TrackPathTest, QueriesFollowTheAncestorsAndReparenting) {
  GameObject& holder = world.CreateObject("holder");
  GameObject& grandparent = world.CreateObject("grandparent");
  const glm::vec3 start(0, 0, 5);  // the point at distance 5 on the unmoved square
  auto pointAt5 = [&] { return track->GetPointAtDistance(5.f); };
  auto expectAt = [&](const glm::vec3& expected, const char* step) {
    EXPECT_NEAR(glm::length(pointAt5() - expected), 0.f, 1e-3f) << step;
  };
  expectAt(start, "unmoved");
  track->GetTransform().SetParent(&holder.GetTransform(), false);
  expectAt(start, "under an unmoved parent");
  holder.GetTransform().SetLocalPosition({0.f, 7.f, 0.f});
  expectAt(start + glm::vec3(0, 7, 0), "parent moved");
  holder.GetTransform().SetLocalScale(glm::vec3(2.f));
  EXPECT_NEAR(track->Length(), 80.f, 1e-2f) << "parent scaled";
  holder.GetTransform().SetParent(&grandparent.GetTransform(), false);
  // Distances count in world units: under the doubled scale, distance 5 is local z 2.5, which
  // scales back to 5. That is why z is still 5 in the next check.
  grandparent.GetTransform().SetLocalPosition({50.f, 0.f, 0.f});
  expectAt(glm::vec3(50, 7, 5), "grandparent moved");
  grandparent.GetTransform().SetLocalEulerAngles({0.f, 90.f, 0.f});
  expectAt(glm::vec3(55, 7, 0), "grandparent turned");
  track->GetTransform().SetParent(nullptr, false);
  expectAt(start, "unparented, local pose kept");
}

TEST_F(TrackPathTest, EditsNotifySubscribersInOrder) {
  track->SubscribeChanged([&] { calls.push_back("first"); });
  const PathSubscription second = track->SubscribeChanged([&] { calls.push_back("second"); });
  track->SetCurve(Square(20.f));
  EXPECT_NEAR(track->Length(), 80.f, 1e-3f) << "rebuilt before the handlers ran";
  track->EditCurve([](TrackCurve& p) { p.MoveAnchor(2, {20, 0, 30}); });
  track->UnsubscribeChanged(second);
  track->SetSpacing(0.5f);
  track->NotifyPathModified();
  // The first two edits reach both handlers. Once "second" is unsubscribed, the spacing change and
  // the explicit notification reach only "first", giving six entries.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second", "first", "first"}));
  calls.clear();
  // The query after the move gives a rebuild caused by the new pose its chance to notify before
  // the list is checked.
  track->GetTransform().SetPosition({1.f, 0.f, 0.f});
  (void)track->Length();
  EXPECT_TRUE(calls.empty()) << "moving the object is not an edit";
}

TEST_F(TrackPathTest, HandlersSeeTheNewPathAndMayChangeSubscriptionsWhileFiring) {
  PathSubscription late = 0, victim = 0;
  float seenLength = 0.f;
  // Captures by reference because victim gets its id only after this handler is subscribed. A
  // handler removed before its turn must not run, and one added during a notification must wait
  // for the next.
  track->SubscribeChanged([&] {
    calls.push_back("adds and removes");
    seenLength = track->Length();
    late = track->SubscribeChanged([&] { calls.push_back("late"); });
    track->UnsubscribeChanged(victim);
  });
  victim = track->SubscribeChanged([&] { calls.push_back("victim"); });
  track->SetCurve(Square(5.f));
  EXPECT_EQ(calls, (std::vector<std::string>{"adds and removes"}));
  EXPECT_NEAR(seenLength, 20.f, 1e-3f);
  EXPECT_NE(late, 0u);
}

class Follower : public Component {
 public:
  int heard = 0;
};

TEST_F(TrackPathTest, HandlersOfDestroyedOwnersAreNeverCalled) {
  GameObject& car = world.CreateObject("car");
  Follower& follower = car.AddComponent<Follower>();
  int* heard = &follower.heard;
  // The lambda holds a bare pointer and checks nothing itself. Passing the follower as owner is
  // what lets the path drop the handler once the follower is destroyed.
  track->SubscribeChanged([heard] { ++*heard; }, &follower);
  track->NotifyPathModified();
  EXPECT_EQ(follower.heard, 1);
  EXPECT_EQ(track->ChangeSubscriberCount(), 1u);
  world.DestroyNow(car);
  track->NotifyPathModified();  // the follower's memory is still there until the frame ends
  EXPECT_EQ(follower.heard, 1);
  EXPECT_EQ(track->ChangeSubscriberCount(), 0u);
  // Ending the frame releases the follower, so heard must not be read from here on, and the last
  // notification must not write through it.
  world.Step(0.02f);
  track->NotifyPathModified();
}

}  // namespace
}  // namespace Engine
