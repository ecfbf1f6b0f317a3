/*
 * Checks how authored anchors, pivots and sizes become pixel rectangles on windows of different
 * shapes. The canvas turns the window, less its safe area insets, into a scale factor; a rectangle
 * is then laid out in canvas units inside its parent and multiplied by that factor and by the
 * local scales above it. Results are read straight after a change, with no frame stepped in
 * between, so they must follow the current window, insets and transforms. Pixel coordinates start
 * at the bottom-left corner of the window, with y going up.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_test_world.h"

namespace Engine::Ui {
namespace {

using Testing::UiTestWorld;

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& where) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << where;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << where;
  EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3f) << where;
  EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3f) << where;
}

TEST(CanvasTest, ScaleFactorFollowsTheWindow) {
  struct Case {
    const char* name;
    glm::vec2 screen;
    CanvasScaleMode mode;
    float match;
    float expected;
  };
  // At match 0.5 the width and height ratios are blended as a geometric mean: on the landscape
  // window, sqrt(1920/1080 x 1080/1920) = 1, where a plain average would give about 1.17.
  // ShrinkToFit takes the smaller ratio, so for 720 x 1480 it is 0.667 from the width and not
  // 0.771 from the height. A window of zero size gives 1, which keeps later divisions by the
  // factor defined.
  const Case cases[] = {
      {"reference size", {1080, 1920}, CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1.f},
      {"half size", {540, 960}, CanvasScaleMode::ScaleWithScreenSize, 0.5f, 0.5f},
      {"landscape, balanced", {1920, 1080}, CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1.f},
      {"landscape, match width", {1920, 1080}, CanvasScaleMode::ScaleWithScreenSize, 0.f, 1920.f / 1080.f},
      {"landscape, match height", {1920, 1080}, CanvasScaleMode::ScaleWithScreenSize, 1.f, 1080.f / 1920.f},
      {"constant pixel size", {540, 960}, CanvasScaleMode::ConstantPixelSize, 0.5f, 1.f},
      {"zero window", {0, 0}, CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1.f},
      {"long phone shrinks to its width", {720, 1480}, CanvasScaleMode::ShrinkToFit, 0.5f, 720.f / 1080.f},
      {"wide window shrinks to its height", {1280, 720}, CanvasScaleMode::ShrinkToFit, 0.5f, 720.f / 1920.f},
      {"reference size fits exactly", {1080, 1920}, CanvasScaleMode::ShrinkToFit, 0.5f, 1.f},
  };
  for (const Case& c : cases) {
    UiTestWorld ui(c.screen);
    ui.canvas->scaleMode = c.mode;
    ui.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(ui.canvas->ScaleFactor(), c.expected, 1e-4f) << c.name;
    // The canvas size is in canvas units, so multiplied by the factor it must give back the
    // window's width, whatever the mode.
    EXPECT_NEAR(ui.canvas->Size().x * ui.canvas->ScaleFactor(), c.screen.x, 1e-2f) << c.name;
  }
}

// A phone's safe area: the layout (a corner row, a centred title) stays inside the insets and
// scales to the safe rectangle, while a backdrop that ignores the safe area still covers the
// whole window, also when it sits below a plain grouping object.
TEST(CanvasTest, LayoutStaysInsideTheSafeArea) {
  struct Case {
    const char* name;
    glm::vec2 screen;
    Input::Insets insets;
  };
  const Case cases[] = {
      {"no insets", {1080, 1920}, {}},
      {"portrait notch and home bar", {1170, 2532}, {0, 0, 102, 141}},
      {"landscape cut-outs left and right", {2532, 1170}, {141, 141, 63, 0}},
  };
  for (const Case& c : cases) {
    UiTestWorld ui(c.screen);
    ui.world.GetInput().SetSafeAreaInsets(c.insets);
    const Rect safe =
        Rect::FromMinMax({c.insets.left, c.insets.bottom}, {c.screen.x - c.insets.right, c.screen.y - c.insets.top});
    ExpectRect(ui.canvas->SafePixelRect(), safe, c.name);
    // The factor comes from the safe rectangle, not the window. Portrait: 1170 / 1080 = 1.083
    // against 2289 / 1920 = 1.192, so the width decides. Landscape: 2250 / 1080 = 2.083 against
    // 1107 / 1920 = 0.577, so the height decides.
    EXPECT_NEAR(ui.canvas->ScaleFactor(), std::min(safe.size.x / 1080.f, safe.size.y / 1920.f), 1e-4f) << c.name;

    // Anchor and pivot are both the top right corner and the offset is zero, so the row's corner
    // must land exactly on the safe rectangle's corner.
    GameObject& row = ui.Make("Row", {1.f, 1.f}, {0.f, 0.f}, {300.f, 100.f});
    const Rect rowRect = row.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(rowRect.Max().x, safe.Max().x, 1e-2f) << c.name;
    EXPECT_NEAR(rowRect.Max().y, safe.Max().y, 1e-2f) << c.name;

    // The group is off centre and smaller than the window on purpose: a backdrop that merely
    // stretched to its parent would end up 500 units wide and shifted, and could not pass as
    // covering the window.
    GameObject& group = ui.world.CreateObject("Group", &ui.canvasObject);
    group.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {40.f, -30.f}, {500.f, 500.f});
    GameObject& backdrop = ui.world.CreateObject("Backdrop", &group);
    auto& backdropRect = backdrop.AddComponent<RectTransform>();
    backdropRect.StretchToParent();
    backdropRect.reachScreenEdges = true;
    ExpectRect(backdropRect.ScreenRect(), Rect{{0.f, 0.f}, c.screen}, c.name);
  }
}

// The same authored rectangle on two windows: the portrait reference and a landscape
// desktop window (which scales by 1 at match 0.5), plus the half-size phone.
TEST(RectTransformTest, AnchoredRectanglesAcrossWindowSizes) {
  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    glm::vec2 screen;
    Rect expected;
  };
  const glm::vec2 c{0.5f}, topRight{1.f}, zero{0.f}, one{1.f};
  // The anchors mark out a span of the parent, sizeDelta is added to that span, and the position
  // moves the pivot. For the top right corner at half size, the pivot sits at (1080 - 20, 1920 -
  // 20) = (1060, 1900), the lower left corner 200 and 100 below that at (860, 1800), and the
  // factor 0.5 gives (430, 900). With stretched anchors a negative sizeDelta is a margin: 1080 -
  // 40 = 1040, half of the 40 on each side.
  const Case cases[] = {
      {"centred, reference", c, c, c, zero, {100, 100}, {1080, 1920}, {{490, 910}, {100, 100}}},
      {"centred, half size", c, c, c, zero, {100, 100}, {540, 960}, {{245, 455}, {50, 50}}},
      {"centred, landscape", c, c, c, zero, {100, 100}, {1920, 1080}, {{910, 490}, {100, 100}}},
      {"top right corner, reference",
       topRight,
       topRight,
       topRight,
       {-20, -20},
       {200, 100},
       {1080, 1920},
       {{860, 1800}, {200, 100}}},
      {"top right corner, half size",
       topRight,
       topRight,
       topRight,
       {-20, -20},
       {200, 100},
       {540, 960},
       {{430, 900}, {100, 50}}},
      {"top right corner, landscape",
       topRight,
       topRight,
       topRight,
       {-20, -20},
       {200, 100},
       {1920, 1080},
       {{1700, 960}, {200, 100}}},
      {"stretched with margins, reference", zero, one, c, zero, {-40, -40}, {1080, 1920}, {{20, 20}, {1040, 1880}}},
      {"stretched with margins, landscape", zero, one, c, zero, {-40, -40}, {1920, 1080}, {{20, 20}, {1880, 1040}}},
      {"bottom bar, half size", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 200}, {540, 960}, {{0, 5}, {540, 100}}},
  };
  for (const Case& k : cases) {
    UiTestWorld ui(k.screen);
    // The landscape rows rely on a factor of 1, which this mode gives at match 0.5. ShrinkToFit
    // would give 1080 / 1920 = 0.5625 there.
    ui.canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    GameObject& object = ui.world.CreateObject("Rect", &ui.canvasObject);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = k.anchorMin;
    rect.anchorMax = k.anchorMax;
    rect.pivot = k.pivot;
    rect.anchoredPosition = k.position;
    rect.sizeDelta = k.sizeDelta;
    ExpectRect(rect.ScreenRect(), k.expected, k.name);
  }
}

TEST(RectTransformTest, ResizingTheWindowKeepsTheRectangleAnchored) {
  UiTestWorld ui({1080, 1920});
  GameObject& corner = ui.Make("Corner", {0.f, 1.f}, {30, -30}, {300, 120});
  corner.GetComponent<RectTransform>()->pivot = {0.f, 1.f};
  // The pivot is the top left corner at (30, 1920 - 30), so the lower edge is at 1890 - 120 =
  // 1770. Doubling the window doubles the factor, and with it each of the four numbers.
  ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(), {{30, 1770}, {300, 120}}, "before");
  ui.world.GetInput().SetScreenSize({2160, 3840});
  ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(), {{60, 3540}, {600, 240}}, "after");
}

TEST(RectTransformTest, ChildrenFollowTheParentRectangleAndItsScale) {
  UiTestWorld ui;
  GameObject& panel = ui.Make("Panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
  GameObject& child = ui.Make("Child", {0.f, 0.f}, {10, 10}, {50, 50}, &panel);
  child.GetComponent<RectTransform>()->pivot = {0.f, 0.f};
  ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), {{350, 870}, {50, 50}}, "unscaled");

  // A panel popping in at half size shrinks about its pivot, children included.
  panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1.f});
  // The panel's pivot is its centre, (540, 960), and distances from it are halved. The child's
  // corner goes from 350 to 540 - 190 / 2 = 445 and from 870 to 960 - 90 / 2 = 915.
  ExpectRect(panel.GetComponent<RectTransform>()->ScreenRect(), {{440, 910}, {200, 100}}, "panel at half");
  ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), {{445, 915}, {25, 25}}, "child at half");
  EXPECT_FLOAT_EQ(child.GetComponent<RectTransform>()->PixelScale().x, 0.5f);

  // At zero scale the child has no area left, so the point that was its corner at half size must
  // no longer count as a hit.
  panel.GetTransform().SetLocalScale(glm::vec3(0.f));
  EXPECT_FALSE(child.GetComponent<RectTransform>()->ScreenRect().Contains({445, 915}));
}

TEST(RectTransformTest, AnObjectWithoutRectTransformFillsItsParent) {
  UiTestWorld ui;
  GameObject& panel = ui.Make("Panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
  GameObject& group = ui.world.CreateObject("Group", &panel);
  GameObject& child = ui.Make("Child", {1.f, 1.f}, {0, 0}, {40, 40}, &group);
  // The group takes over the panel's full rectangle, so the child anchored at the top right
  // measures from (740, 1060) and starts 40 lower and further left.
  ExpectRect(ComputeFrame(group).Screen(), {{340, 860}, {400, 200}}, "group");
  ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), {{700, 1020}, {40, 40}}, "child");
}

}  // namespace
}  // namespace Engine::Ui
