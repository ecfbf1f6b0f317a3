/*
 * Checks a slider's value handling and the fill bar it drives. A value is first clamped to the
 * range, then compared with the old one, and only a real change reaches the listeners. The
 * normalized value is the position within the range, and it sets how much of the slider the fill
 * rectangle covers.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/ui_test_world.h"

namespace Engine::Ui {
namespace {

using Testing::UiTestWorld;

TEST(SliderTest, ValuesAreClampedToTheRange) {
  struct Case {
    const char* name;
    float min, max, set;
    float value, normalized;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The offset range gives (5 + 10) / 20 = 0.75. An empty or reversed range has no width to divide
  // by, so the value is the minimum and the normalized value 0. Not a number also ends up at the
  // minimum.
  const Case cases[] = {
      {"inside", 0, 1, 0.5f, 0.5f, 0.5f},
      {"above", 0, 1, 1.5f, 1.f, 1.f},
      {"below", 0, 1, -1.f, 0.f, 0.f},
      {"wider range", 0, 100, 25.f, 25.f, 0.25f},
      {"offset range", -10, 10, 5.f, 5.f, 0.75f},
      {"empty range", 10, 10, 5.f, 10.f, 0.f},
      {"maximum below minimum", 10, 5, 7.f, 10.f, 0.f},
      {"not a number", 2, 4, nan, 2.f, 0.f},
  };
  for (const Case& c : cases) {
    UiTestWorld ui;
    auto& slider = ui.Make("Slider", {0.5f, 0.5f}, {0, 0}, {400, 40}).AddComponent<Slider>();
    // The range has to come first: with the initial maximum of 1, a value of 25 would be cut to 1.
    slider.SetRange(c.min, c.max);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.Value(), c.value) << c.name;
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), c.normalized) << c.name;
  }
}

TEST(SliderTest, NormalizedValueIsClampedAndDrivesTheFill) {
  UiTestWorld ui;
  GameObject& object = ui.Make("Slider", {0.5f, 0.5f}, {0, 0}, {400, 40});
  auto& slider = object.AddComponent<Slider>();
  auto& fill = ui.world.CreateObject("Fill", &object).AddComponent<RectTransform>();
  fill.StretchToParent();
  slider.SetFillRect(&fill);
  // Attaching the fill applies the current value of 0 right away.
  EXPECT_FLOAT_EQ(fill.ScreenRect().size.x, 0.f);

  slider.SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(fill.ScreenRect().size.x, 100.f);
  EXPECT_FLOAT_EQ(fill.ScreenRect().min.x, 340.f);
  slider.SetNormalizedValue(3.f);
  EXPECT_FLOAT_EQ(slider.Value(), 1.f);
  EXPECT_FLOAT_EQ(fill.ScreenRect().size.x, 400.f);

  slider.direction = SliderDirection::RightToLeft;
  slider.SetNormalizedValue(0.5f);
  // The fill is now 200 wide and ends at the slider's right edge, 740 - 200 = 540.
  EXPECT_FLOAT_EQ(fill.ScreenRect().min.x, 540.f);
}

TEST(SliderTest, ListenersHearOnlyChanges) {
  UiTestWorld ui;
  auto& slider = ui.Make("Slider", {0.5f, 0.5f}, {0, 0}, {400, 40}).AddComponent<Slider>();
  std::vector<float> heard;
  slider.onValueChanged.Add([&](float v) { heard.push_back(v); });
  slider.SetValue(0.5f);
  slider.SetValue(0.5f);
  // 2 is clamped to 1 and heard as 1, so setting 1 afterwards changes nothing and stays silent.
  slider.SetValue(2.f);
  slider.SetValue(1.f);
  EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.f}));
}

}  // namespace
}  // namespace Engine::Ui
