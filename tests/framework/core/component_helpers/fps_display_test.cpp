/*
 * Checks the frame rate readout: first its font size and text as plain functions of a number, then
 * the component in a running world. There the display hides itself at creation, and once activated
 * it averages the real frame time and draws a single label through ImmediateGuiSystem.
 */
#include "framework/core/component_helpers/fps_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/immediate_gui.h"
#include "support/test_world.h"

namespace {

using TessarinFramework::Game::FPSDisplay;

TEST(FPSDisplay, FontSizeIsTwoPercentOfTheScreenHeightTruncated) {
  struct Case {
    int height;
    int fontSize;
  };
  // 1080 * 0.02 is 21.6 and gives 21, so the value is cut, not rounded. Below a height of 50 the
  // size drops to 0.
  for (const Case& test : std::vector<Case>{{1080, 21}, {1920, 38}, {1280, 25}, {720, 14}, {49, 0}, {50, 1}}) {
    SCOPED_TRACE(test.height);
    EXPECT_EQ(FPSDisplay::FontSize(test.height), test.fontSize);
  }
}

TEST(FPSDisplay, ReadoutGivesTheRateToTheWholeNumberThenTheFrameTimeToOneDecimal) {
  struct Case {
    float deltaTime;
    const char* text;
  };
  // A frame time of 0, as before the first measured frame, must read 0 fps rather than divide by
  // zero.
  const std::vector<Case> cases = {
      {1.f / 60.f, "60 fps 16.7 ms"},  {0.02f, "50 fps 20.0 ms"}, {0.1f, "10 fps 100.0 ms"},
      {1.f / 144.f, "144 fps 6.9 ms"}, {0.25f, "4 fps 250.0 ms"}, {0.f, "0 fps 0.0 ms"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.deltaTime);
    EXPECT_EQ(FPSDisplay::FormatReadout(test.deltaTime), test.text);
  }
}

class FPSDisplayInWorld : public ::testing::Test {
 protected:
  FPSDisplayInWorld() {
    // The height of 1080 leads to the font size of 21 and the width of 1920 to the label width
    // expected in the last test.
    world_->GetInput().SetScreenSize({1920.f, 1080.f});
    display_ = &world_->CreateObject("FPS").AddComponent<FPSDisplay>();
    world_.Step();
  }
  Engine::Testing::TestWorld world_;  // 1/60 s of real time per frame
  FPSDisplay* display_ = nullptr;
};

TEST_F(FPSDisplayInWorld, HidesItselfWhenCreatedAndDrawsNothingUntilActivated) {
  EXPECT_FALSE(display_->GetGameObject().IsActiveSelf());
  world_.Step(3);
  // Frames spent inactive do not feed the average, so it still starts from 0 on activation.
  EXPECT_EQ(display_->DeltaTime(), 0.f);
  EXPECT_TRUE(world_->System<Engine::Ui::ImmediateGuiSystem>().Labels().empty());
}

TEST_F(FPSDisplayInWorld, SmoothsTheRealFrameTimeWithWeightOneTenthAndIgnoresTheTimeScale) {
  world_->GetTime().SetTimeScale(0.f);
  display_->GetGameObject().SetActive(true);
  const float frame = world_.FrameTime();
  for (int n = 1; n <= 3; ++n) {
    world_.Step();
    SCOPED_TRACE(n);
    // Each frame moves the average a tenth of the way from its value to the frame time, starting
    // at 0: 0.1, 0.19 and 0.271 of a frame after one, two and three steps.
    EXPECT_NEAR(display_->DeltaTime(), frame * (1.f - std::pow(0.9f, static_cast<float>(n))), 1e-6f);
  }
  // After 203 frames the remaining gap is 0.9 to the power 203, far below the tolerance, so the
  // text has settled.
  world_.Step(200);
  EXPECT_NEAR(display_->DeltaTime(), frame, 1e-6f);
  const auto& labels = world_->System<Engine::Ui::ImmediateGuiSystem>().Labels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "60 fps 16.7 ms");
  EXPECT_EQ(labels[0].fontSize, 21);
  EXPECT_EQ(labels[0].rect, (Engine::Ui::Rect{{30.f, 30.f}, {1920.f, 21.f}}));
  EXPECT_EQ(labels[0].color, glm::vec4(0.f, 0.f, 0.5f, 1.f));
  EXPECT_EQ(labels[0].alignment, Engine::Ui::TextAnchor::UpperLeft);
}

}  // namespace
