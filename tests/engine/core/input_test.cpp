// The pointer as components read it, frame by frame, fed through the test world.
#include "engine/core/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace Engine {
namespace {

using Testing::TestWorld;

// One frame's view of the pointer: "D" went down, "H" held, "U" went up, "-" nothing.
std::string Seen(const Input& input) {
  std::string s;
  if (input.PointerWentDown()) s += "D";
  if (input.PointerHeld()) s += "H";
  if (input.PointerWentUp()) s += "U";
  return s.empty() ? "-" : s;
}

struct PointerCase {
  const char* name;
  std::function<void(TestWorld&)> feed;  // before the frames
  std::vector<std::string> frames;       // what each following frame sees
};

class PointerTest : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerTest, EachChangeShowsInAFrameOfItsOwn) {
  TestWorld world;
  GetParam().feed(world);
  std::vector<std::string> seen;
  for (size_t i = 0; i < GetParam().frames.size(); ++i) {
    world.Step();
    seen.push_back(Seen(world->GetInput()));
  }
  EXPECT_EQ(seen, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Input, PointerTest,
    testing::Values(PointerCase{"Press", [](TestWorld& w) { w.Press(); }, {"DH", "H", "H"}},
                    PointerCase{"TapShorterThanAFrame", [](TestWorld& w) { w.Tap(); }, {"DH", "U", "-"}},
                    PointerCase{"PressReleasePress",
                                [](TestWorld& w) {
                                  w.Press();
                                  w.Release();
                                  w.Press();
                                },
                                {"DH", "U", "DH", "H"}},
                    PointerCase{"SecondPressWhileHeldChangesNothing",
                                [](TestWorld& w) {
                                  w.Press();
                                  w.Press();
                                  w.Release();
                                },
                                {"DH", "U", "-"}},
                    PointerCase{"ReleaseWithoutPress", [](TestWorld& w) { w.Release(); }, {"-", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Input, ThePositionIsThatOfTheChangeAppliedInTheFrame) {
  TestWorld world;
  world.Tap(100.f, 200.f);
  world.Press(300.f, 400.f);
  world.Step();
  EXPECT_EQ(world->GetInput().PointerPosition(), glm::vec2(100.f, 200.f));
  world.Step(2);
  EXPECT_EQ(world->GetInput().PointerPosition(), glm::vec2(300.f, 400.f));
  world.Release();
  world.Step();
  EXPECT_TRUE(world->GetInput().PointerWentUp());
  EXPECT_EQ(world->GetInput().PointerPosition(), glm::vec2(300.f, 400.f)) << "released where it was pressed";
}

// Presses an overlay claims: the game sees none of them, the overlay sees each whole.
TEST(Input, AClaimedPressAndItsReleaseAreHiddenFromTheGame) {
  Input input;
  // The overlay's control covers x < 100.
  input.SetPressClaim([](glm::vec2 p) { return p.x < 100.f; });
  struct Frame {
    std::function<void()> feed;
    std::string game;     // what the game sees (as Seen)
    std::string claimed;  // "D", "H", "U" of the claimed press
  };
  auto claimedSeen = [&] {
    std::string s;
    if (input.ClaimedWentDown()) s += "D";
    if (input.ClaimedHeld()) s += "H";
    if (input.ClaimedWentUp()) s += "U";
    return s.empty() ? std::string("-") : s;
  };
  const std::vector<Frame> frames = {
      {[&] {
         input.PushPointer(true, {50.f, 10.f});
       },
       "-", "DH"},
      {[&] {
         input.MovePointer({500.f, 10.f});
       },
       "-", "H"},  // dragged off: still the overlay's
      {[&] {
         input.PushPointer(false, {500.f, 10.f});
       },
       "-", "U"},
      {[&] {
         input.PushPointer(true, {500.f, 10.f});
       },
       "DH", "-"},
      {[&] {
         input.MovePointer({50.f, 10.f});
       },
       "H", "-"},  // a game press stays the game's
      {[&] {
         input.PushPointer(false, {50.f, 10.f});
       },
       "U", "-"},
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i].feed();
    input.BeginFrame();
    EXPECT_EQ(Seen(input), frames[i].game) << "frame " << i;
    EXPECT_EQ(claimedSeen(), frames[i].claimed) << "frame " << i;
  }
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// Overlays side by side: the topmost claim that wants a press owns it, whatever the order the
// claims were added in; a removed claim asks nothing, and the unowned claim asks last.
TEST(Input, OwnedClaimsAskFromTheTopmostOverlayDown) {
  const int panel = 0, garage = 0, screen = 0;  // owners (only their addresses count)
  struct Case {
    const char* name;
    glm::vec2 at;
    bool removeGarage;
    const void* claimer;  // nullptr with claimed false: the game's press
    bool claimed;
  };
  const Case cases[] = {
      {"only the lower claim wants it", {150.f, 0.f}, false, &garage, true},
      {"both want it: the higher order", {50.f, 0.f}, false, &panel, true},
      {"the lower one removed", {150.f, 0.f}, true, nullptr, true},  // the unowned claim takes it
      {"nobody wants it", {900.f, 0.f}, false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.SetPressClaim([](glm::vec2 p) { return p.x < 300.f; });
    input.AddPressClaim(&garage, 40, [](glm::vec2 p) { return p.x < 200.f; });
    input.AddPressClaim(&panel, 50, [](glm::vec2 p) { return p.x < 100.f; });
    input.AddPressClaim(&screen, 10, [](glm::vec2) { return false; });
    if (c.removeGarage) input.RemovePressClaim(&garage);
    input.PushPointer(true, c.at);
    input.BeginFrame();
    EXPECT_EQ(input.ClaimedWentDown(), c.claimed);
    EXPECT_EQ(input.PointerWentDown(), !c.claimed);
    if (c.claimed) {
      EXPECT_EQ(input.PressClaimer(), c.claimer);
    }
  }
}

}  // namespace
}  // namespace Engine
