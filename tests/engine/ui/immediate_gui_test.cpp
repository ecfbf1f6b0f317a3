/*
 * Checks that labels drawn from a component's immediate GUI callback live for one world step and
 * that their rectangles convert to screen pixels.
 */
#include "engine/ui/immediate_gui.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Engine::Ui {
namespace {

// Draws one label a frame, numbered, while enabled.
class Counter : public Component {
 public:
  int frames = 0;

 protected:
  // The number goes up with every call, so the text also shows that a step calls this exactly
  // once.
  void OnImmediateGui() override {
    GetWorld().System<ImmediateGuiSystem>().Label({{30, 30}, {300, 21}}, "frame " + std::to_string(++frames), 21,
                                                  {0.f, 0.f, 0.5f, 1.f});
  }
};

TEST(ImmediateGuiTest, LabelsLastOneFrame) {
  World world;
  auto& counter = world.CreateObject("Counter").AddComponent<Counter>();
  auto& gui = world.System<ImmediateGuiSystem>();
  world.Step(0.016f);
  ASSERT_EQ(gui.Labels().size(), 1u);
  EXPECT_EQ(gui.Labels()[0].text, "frame 1");
  world.Step(0.016f);
  ASSERT_EQ(gui.Labels().size(), 1u) << "the previous frame's label is gone";
  EXPECT_EQ(gui.Labels()[0].text, "frame 2");
  EXPECT_TRUE(gui.Pending().empty());

  // With nobody drawing, the step must clear the old label instead of keeping it.
  counter.SetEnabled(false);
  world.Step(0.016f);
  EXPECT_TRUE(gui.Labels().empty());
}

TEST(ImmediateGuiTest, GuiSpaceConvertsToScreenPixels) {
  GuiLabel label;
  label.rect = {{30, 30}, {1080, 21}};
  // GUI space measures y down from the top and the screen measures it up from the bottom, so the
  // label's lower edge is at 1920 - 30 - 21 = 1869. The x values stay as they are.
  EXPECT_EQ(label.ScreenRect(1920.f), (Rect{{30, 1869}, {1080, 21}}));
}

}  // namespace
}  // namespace Engine::Ui
