/*
 * Checks input scripts in two stages: parsing the JSON text, then feeding the events to a world
 * stepped frame by frame. ParseInputScript returns a variant holding either the events or an error
 * message, so the tests check which one it holds before reading it.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace Racer {
namespace {

TEST(InputScript, ParsesAndSortsEvents) {
  // The later event is written first, so the order below comes from sorting by time. The second
  // entry has no x or y and is still accepted.
  auto parsed = ParseInputScript(R"([{"time":1,"pointer":"up","x":5,"y":6},{"time":0.5,"pointer":"down"}])", "s");
  ASSERT_TRUE(std::holds_alternative<std::vector<PointerEvent>>(parsed));
  const auto& events = std::get<std::vector<PointerEvent>>(parsed);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].down);
  EXPECT_DOUBLE_EQ(events[0].time, 0.5);
  EXPECT_FALSE(events[1].down);
  EXPECT_FLOAT_EQ(events[1].x, 5.f);
}

TEST(InputScript, ReportsTheBadEntry) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // The cases go from the whole document down to single fields; the one with two entries shows
  // that events are counted from 0 in the message.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"{}", "expected a JSON list"},
      {"[3]", "event 0: expected an object"},
      {R"([{"pointer":"down"}])", "event 0: 'time'"},
      {R"([{"time":-1,"pointer":"down"}])", "'time'"},
      {R"([{"time":0,"pointer":"left"}])", "'pointer'"},
      {R"([{"time":0,"pointer":"down"},{"time":0,"pointer":"up","x":"a"}])", "event 1: 'x'"},
      {R"([{"time":0,"pointer":"down","z":1}])", "unknown key 'z'"},
      // A float cannot hold it: the conversion would be undefined.
      {R"([{"time":0,"pointer":"down","x":1e300}])", "event 0: 'x' must be a number from -1000000 to 1000000"},
      {R"([{"time":0,"pointer":"down","y":-1000001}])", "'y' must be a number from -1000000 to 1000000"},
  };
  for (const Case& c : cases) {
    auto parsed = ParseInputScript(c.text, "input.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
    EXPECT_NE(std::get<std::string>(parsed).find(c.mentions), std::string::npos) << std::get<std::string>(parsed);
    // Searching backwards from position 0 can match only at the start, so this requires the
    // message to begin with the source name passed in.
    EXPECT_EQ(std::get<std::string>(parsed).rfind("input.json", 0), 0u);
  }
}

TEST(InputScript, FeedPressesAtTheFirstFrameStartingAtTheEventTime) {
  Engine::World world;
  // The first press and release share the time 0.1, which shows that a click of no length still
  // spreads over two frames.
  world.GetInput().SetFeed(MakeScriptFeed(world, {{0.1, true, 1, 2}, {0.1, false, 1, 2}, {0.3, true, 0, 0}}));
  std::vector<std::string> seen;
  for (int frame = 0; frame < 12; ++frame) {
    world.Step(0.05f);
    const Engine::Input& in = world.GetInput();
    // Each frame becomes a short code: D for went down, U for went up, then h while held or a dot
    // when not. A press frame reads "Dh" and a release frame "U."; nothing releases the second
    // press, so h lasts to the end.
    seen.push_back(std::string(in.PointerWentDown() ? "D" : "") + (in.PointerWentUp() ? "U" : "") +
                   (in.PointerHeld() ? "h" : "."));
  }
  // Frames start at 0, 0.05, 0.10, ...: the press lands in the third frame, the release
  // (same time) one frame later, the second press in the frame starting at 0.30.
  const std::vector<std::string> expected = {".", ".", "Dh", "U.", ".", ".", "Dh", "h", "h", "h", "h", "h"};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace Racer
