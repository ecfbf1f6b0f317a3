/*
 * Checks where a horizontal row puts its children and how wide it makes them. A shared fixture
 * builds a row with three children; the tests change the group's settings, call
 * RebuildLayoutImmediate and compare the children's screen rectangles with sums worked out by
 * hand. The screen has the reference size, so canvas units and pixels agree. Changed settings and
 * texts show after a rebuild, either the immediate one or the one that runs within a frame. The
 * last test covers the text size estimate by itself.
 */
#include "engine/ui/horizontal_layout_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/layout_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_world.h"

namespace Engine::Ui {
namespace {

using Testing::UiTestWorld;

// A 600 x 100 row at the bottom-left corner of the reference screen, padding 20 left and
// 10 above and below, spacing 10, with children of 100 x 50, 50 x 50 and 150 x 80.
struct RowFixture : ::testing::Test {
  RowFixture() {
    row = &ui.Make("Row", {0.f, 0.f}, {0, 0}, {600, 100});
    group = &row->AddComponent<HorizontalLayoutGroup>();
    group->padding = {20.f, 0.f, 10.f, 10.f};
    group->spacing = 10.f;
    const glm::vec2 sizes[] = {{100, 50}, {50, 50}, {150, 80}};
    for (int i = 0; i < 3; ++i)
      children.push_back(&ui.Make("Child" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, sizes[i], row));
  }
  glm::vec2 MinOf(int i) const { return children[i]->GetComponent<RectTransform>()->ScreenRect().min; }
  std::vector<float> Lefts() const {
    std::vector<float> out;
    for (int i = 0; i < 3; ++i) out.push_back(MinOf(i).x);
    return out;
  }
  void ExpectLefts(const std::vector<float>& expected, const std::string& where) const {
    const auto lefts = Lefts();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(lefts[i], expected[i], 1e-3f) << where << ", child " << i;
  }

  UiTestWorld ui;
  GameObject* row = nullptr;
  HorizontalLayoutGroup* group = nullptr;
  std::vector<GameObject*> children;
};

TEST_F(RowFixture, ChildAlignmentPlacesTheRow) {
  struct Case {
    const char* name;
    TextAnchor alignment;
    std::vector<float> lefts;
    std::vector<float> bottoms;
  };
  // The children and two gaps take 300 + 20 = 320 of the 580 left inside the padding, so 260 is
  // spare. Centring moves the row right by 130, from 20 to 150, and right alignment by the full
  // 260, to 280. The inner height is 80: a child 50 high gets its bottom at 40, 25 or 10, while
  // the one 80 high stays at 10.
  const Case cases[] = {
      {"upper left", TextAnchor::UpperLeft, {20, 130, 190}, {40, 40, 10}},
      {"middle centre", TextAnchor::MiddleCenter, {150, 260, 320}, {25, 25, 10}},
      {"lower right", TextAnchor::LowerRight, {280, 390, 450}, {10, 10, 10}},
  };
  for (const Case& c : cases) {
    group->childAlignment = c.alignment;
    group->RebuildLayoutImmediate();
    ExpectLefts(c.lefts, c.name);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(MinOf(i).y, c.bottoms[i], 1e-3f) << c.name << ", child " << i;
    // Sizes are the children's own: nothing controls them.
    EXPECT_NEAR(children[2]->GetComponent<RectTransform>()->ScreenRect().size.x, 150.f, 1e-3f) << c.name;
  }
}

TEST_F(RowFixture, ForceExpandSharesOutTheSpareWidth) {
  group->childForceExpandWidth = true;
  group->RebuildLayoutImmediate();
  // The spare 260 is split evenly, about 86.67 per cell. Without width control the children keep
  // their own sizes inside the wider cells, so just their starting points move.
  const float share = 260.f / 3.f;
  ExpectLefts({20.f, 20.f + 100.f + share + 10.f, 20.f + 150.f + 2.f * share + 20.f}, "cells only");

  group->childControlWidth = true;
  group->childControlHeight = true;
  group->childForceExpandHeight = true;
  group->RebuildLayoutImmediate();
  // With width control on, the child fills its cell: 150 + 86.67 = 236.67.
  const Rect last = children[2]->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(last.size.x, 150.f + share, 1e-3f);
  EXPECT_NEAR(last.size.y, 80.f, 1e-3f);  // the full inner height
}

TEST_F(RowFixture, ImmediateRebuildFitsAChangedTextInTheSameFrame) {
  group->childControlWidth = true;
  auto& text = children[0]->AddComponent<Text>();
  text.fontSize = 20;
  text.text = "1";
  group->RebuildLayoutImmediate();
  // The estimate gives 0.55 x 20 = 11 per character. Children without a text keep their 50 and 150
  // even under width control, so the third starts at 41 + 50 + 10 = 101.
  ExpectLefts({20.f, 20.f + 11.f + 10.f, 20.f + 11.f + 60.f + 10.f}, "one digit");

  text.text = "12345";  // 5 x 0.55 x 20 = 55 wide
  EXPECT_NEAR(Lefts()[1], 41.f, 1e-3f) << "nothing moves before a rebuild";
  group->RebuildLayoutImmediate();
  ExpectLefts({20.f, 85.f, 145.f}, "five digits");

  // Left alone, the layout catches up after the frame's updates.
  text.text = "12";
  ui.Frame();
  ExpectLefts({20.f, 52.f, 112.f}, "after a frame");
}

TEST_F(RowFixture, InactiveChildrenAreLeftOutAndFitWidthSizesTheGroup) {
  children[1]->SetActive(false);
  group->fitWidthToContent = true;
  group->RebuildLayoutImmediate();
  EXPECT_NEAR(MinOf(0).x, 20.f, 1e-3f);
  // The inactive child takes up neither width nor a gap: 20 + 100 + 10 = 130.
  EXPECT_NEAR(MinOf(2).x, 130.f, 1e-3f);
  EXPECT_NEAR(row->GetComponent<RectTransform>()->ScreenRect().size.x, 20.f + 100.f + 10.f + 150.f, 1e-3f);
  EXPECT_NEAR(group->PreferredSize().y, 100.f, 1e-3f);  // 80 plus padding 10 + 10
}

TEST_F(RowFixture, InstalledTextMetricsReplaceTheEstimate) {
  group->childControlWidth = true;
  auto& text = children[0]->AddComponent<Text>();
  text.text = "abc";
  text.fontSize = 10;
  EXPECT_NEAR(text.PreferredSize().x, 16.5f, 1e-4f);
  ui.world.System<LayoutSystem>().SetTextMeasure(
      [](std::string_view s, float size, bool, float) { return glm::vec2(size * static_cast<float>(s.size()), size); });
  // The new measure counts at the very next call, without a rebuild: 3 x 10 = 30 instead of 3 x
  // 5.5.
  EXPECT_NEAR(text.PreferredSize().x, 30.f, 1e-4f);
  group->RebuildLayoutImmediate();
  EXPECT_NEAR(MinOf(1).x, 20.f + 30.f + 10.f, 1e-3f);
}

TEST(TextEstimateTest, CountsCharactersAndLines) {
  struct Case {
    std::string text;
    glm::vec2 size;
  };
  const Case cases[] = {
      {"", {0.f, 12.f}},
      {"abcd", {22.f, 12.f}},
      {"ab\nabcd", {22.f, 24.f}},
      {"\xE2\x84\x96 1", {16.5f, 12.f}},  // a three-byte sign counts once
  };
  for (const Case& c : cases) {
    const glm::vec2 size = LayoutSystem::EstimateText(c.text, 10.f);
    EXPECT_NEAR(size.x, c.size.x, 1e-4f) << c.text;
    EXPECT_NEAR(size.y, c.size.y, 1e-4f) << c.text;
  }
}

}  // namespace
}  // namespace Engine::Ui
