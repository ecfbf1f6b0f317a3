/*
 * Steps a TimelinePlayer in small fixed frames and reads back which parts are active, the player's
 * time, and how often its markers and its stopped signal fire. Most tests share a 2-second build
 * that waits for an explicit Play. The last one lets the player start by itself and has a
 * component stop it after the first frame, so the order of stopping and subscribing decides what
 * the handler hears.
 */
#include "engine/animation/timeline_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace Engine {
namespace {

// A car whose wheels, body and roof appear at 0.5, 1 and 1.5 s of a 2-second build, which
// also lifts the roof into place and marks its middle.
struct BuildFixture : ::testing::Test {
  BuildFixture() : car(world.CreateObject("Car")) {
    for (const char* name : {"Wheels", "Body", "Roof"}) parts.push_back(&world.CreateObject(name, &car));
    player = &car.AddComponent<TimelinePlayer>();
    // Without this the first step would start the build, and no test could see the parts as
    // authored.
    player->playOnCreated = false;
    // The latest range end, 2 s, gives the timeline its duration.
    player->timeline.activations = {{"Wheels", {{0.5f, 2.f}}}, {"Body", {{1.f, 2.f}}}, {"Roof", {{1.5f, 2.f}}}};
    player->timeline.animations.push_back(
        {"Roof", AnimatedProperty::LocalPosition, {{1.5f, {0.f, 2.f, 0.f}}, {2.f, {0.f, 1.f, 0.f}}}});
    // A marker reports in two ways, through its own callback and through markerReached, and the
    // tests count both.
    player->timeline.markers.push_back({1.f, "half", [this] { ++halfCallbacks; }});
    player->stopped.Add([this](TimelinePlayer& p) {
      EXPECT_EQ(&p, player);
      ++stops;
    });
    player->markerReached.Add([this](const std::string& name) { markers.push_back(name); });
    world.EnsureProjectLive();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.25f);
  }
  // One digit per part in the order wheels, body, roof, so "110" means the roof is still hidden.
  std::string Shown() const {
    std::string out;
    for (GameObject* p : parts) out += p->IsActiveSelf() ? "1" : "0";
    return out;
  }

  World world;
  GameObject& car;
  std::vector<GameObject*> parts;
  TimelinePlayer* player = nullptr;
  int stops = 0;
  int halfCallbacks = 0;
  std::vector<std::string> markers;
};

TEST_F(BuildFixture, PartsAppearOneAfterAnother) {
  EXPECT_EQ(Shown(), "111") << "as authored until it plays";
  EXPECT_FLOAT_EQ(player->Duration(), 2.f);
  player->Play();
  EXPECT_EQ(Shown(), "000") << "evaluated at once";
  // Entry i is the state at 0.25 * (i + 1) s. A range includes its start: the wheels show at
  // exactly 0.5 s, the second entry.
  const char* expected[] = {"000", "100", "100", "110", "110", "111", "111", "111"};
  for (int frame = 0; frame < 8; ++frame) {
    Frames(1);
    EXPECT_EQ(Shown(), expected[frame]) << "at " << 0.25f * (frame + 1) << " s";
  }
  // The eighth step reaches 2 s, where the player ends by itself and sends stopped once.
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(stops, 1);
  EXPECT_NEAR(parts[2]->GetTransform().LocalPosition().y, 1.f, 1e-5f);
  EXPECT_EQ(markers, (std::vector<std::string>{"half"}));
  EXPECT_EQ(halfCallbacks, 1);
  Frames(4);
  player->Stop();
  EXPECT_EQ(stops, 1) << "stopping a stopped player sends nothing";
  EXPECT_EQ(Shown(), "111") << "objects stay as the end left them";
}

TEST_F(BuildFixture, StopSendsStoppedOncePerStop) {
  player->Stop();
  EXPECT_EQ(stops, 0);
  player->Play();
  Frames(2);
  player->Stop();
  player->Stop();
  EXPECT_EQ(stops, 1);
  EXPECT_FLOAT_EQ(player->Time(), 0.f);
  player->Play();
  player->Pause();
  Frames(2);
  EXPECT_FLOAT_EQ(player->Time(), 0.f) << "paused";
  player->Play();
  Frames(1);
  EXPECT_FLOAT_EQ(player->Time(), 0.25f) << "resumed";
  player->Pause();
  player->Stop();
  EXPECT_EQ(stops, 2) << "a paused player stops too";
}

TEST_F(BuildFixture, WrapModes) {
  player->wrap = TimelineWrap::Loop;
  player->Play();
  // 2.25 s wraps to 0.25 s, before the wheels' start at 0.5 s, so the parts are hidden again.
  Frames(9);  // 2.25 s
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_NEAR(player->Time(), 0.25f, 1e-5f);
  EXPECT_EQ(Shown(), "000");
  EXPECT_EQ(halfCallbacks, 1);
  // 3.25 s in all, which is 1.25 s into the second lap and past the marker at 1 s.
  Frames(4);
  EXPECT_EQ(halfCallbacks, 2) << "markers are passed again every lap";

  player->Stop();
  player->wrap = TimelineWrap::Hold;
  player->Play();
  // 3 s of steps, with the time held at 2 s; holding still counts as playing and sends no stopped.
  Frames(12);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_FLOAT_EQ(player->Time(), 2.f);
  EXPECT_EQ(stops, 1);  // only the Stop() above
}

// The car-building scene: the player starts by itself, is stopped after the first frame,
// and only then is the handler subscribed; the sequence played later reaches the handler.
class StopsAfterFirstFrame : public Component {
 public:
  TimelinePlayer* timeline = nullptr;
  int built = 0;

 protected:
  void OnAfterFrame() override {
    if (!first_) return;
    first_ = false;
    // The stop comes before the subscription, so its signal finds no handler; swapped, built would
    // already be 1 after the first frame.
    timeline->Stop();
    timeline->stopped.Add([this](TimelinePlayer&) { ++built; });
  }

 private:
  // Keeps the stop and the subscription to one frame; otherwise the later Play would be stopped at
  // once and handlers would pile up.
  bool first_ = true;
};

TEST(TimelinePlayerTest, TheFirstFrameStopDoesNotReachALaterSubscriber) {
  World world;
  GameObject& scene = world.CreateObject("Building");
  world.CreateObject("Part", &scene);
  auto& player = scene.AddComponent<TimelinePlayer>();
  player.timeline.activations = {{"Part", {{0.5f, 1.f}}}};
  auto& driver = scene.AddComponent<StopsAfterFirstFrame>();
  // Must be set before the first step, because OnAfterFrame uses the pointer unchecked.
  driver.timeline = &player;
  world.Step(0.1f);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(driver.built, 0);
  player.Play();
  // 2 s of steps pass the 1-second end once, so the handler counts exactly one stop.
  for (int i = 0; i < 20; ++i) world.Step(0.1f);
  EXPECT_EQ(driver.built, 1);
}

}  // namespace
}  // namespace Engine
