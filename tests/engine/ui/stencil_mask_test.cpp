/*
 * Checks how nested masks shape the draw list and the hit test, along with canvas order, group
 * alpha and partly filled images. Collecting the draw list walks the hierarchy: a mask raises the
 * stencil level before its children and lowers it after them, and a graphic in between is drawn at
 * the level of the masks around it. The hit test follows the same nesting, so a point outside a
 * mask cannot hit what the mask hides. Most of these tests share one fixture with a mask inside
 * another mask.
 */
#include "engine/ui/stencil_mask.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_test_world.h"

namespace Engine::Ui {
namespace {

using Testing::UiTestWorld;

// An image drawn outside its mask's shape only, as a cut-out screen would do it.
class InvertedImage : public Image {
 public:
  MaterialRef MaterialForRendering() const override {
    // The base material already carries the reference value for the current mask depth. Only the
    // comparison is changed, so the image still tests against the right level.
    MaterialRef m = Image::MaterialForRendering();
    m.SetInt(kStencilCompProperty, static_cast<int>(StencilCompare::NotEqual));
    return m;
  }
};

// The fallback of -1 makes a material without the property fail the comparison with an expected
// value.
int Comp(const DrawItem& item) { return item.material.GetInt(kStencilCompProperty, -1); }
int Ref(const DrawItem& item) { return item.material.GetInt(kStencilRefProperty, -1); }

// Outer mask (400 x 400, centred) > inner mask (100 x 100) > deep image; a plain image
// under the outer mask; a free image beside them.
struct MaskFixture : ::testing::Test {
  // On screen the outer mask spans x 340..740 and y 760..1160, the inner one 490..590 and
  // 910..1010. The deep image, 390..690 and 810..1110, reaches past the inner mask but not past
  // the outer one. Sibling order matters too, because the expected draw order follows it.
  MaskFixture() {
    outer = &ui.Make("Outer", {0.5f, 0.5f}, {0, 0}, {400, 400});
    outer->AddComponent<Image>().sprite = "round";
    outerMask = &outer->AddComponent<StencilMask>();
    inner = &ui.Make("Inner", {0.5f, 0.5f}, {0, 0}, {100, 100}, outer);
    inner->AddComponent<StencilMask>().showMaskGraphic = false;  // no graphic: the rectangle is the shape
    deep = &ui.Make("Deep", {0.5f, 0.5f}, {0, 0}, {300, 300}, inner);
    deep->AddComponent<Image>();
    plain = &ui.Make("Plain", {0.5f, 0.5f}, {150, 0}, {200, 50}, outer);
    plain->AddComponent<InvertedImage>();
    free = &ui.Make("Free", {0.f, 0.f}, {0, 0}, {50, 50});
    free->AddComponent<Image>();
    ui.Frame();
  }
  UiTestWorld ui;
  GameObject *outer, *inner, *deep, *plain, *free;
  StencilMask* outerMask;
};

TEST_F(MaskFixture, TheDrawListSpellsOutTheStencilSteps) {
  const auto items = CollectDrawList(ui.world);
  struct Expect {
    GameObject* object;
    StencilOp op;
    int stencilRef;
    bool colorWrite;
    int materialComp;  // -1: not checked
    int materialRef;
  };
  // An increment carries the level outside the mask and the matching decrement the level inside
  // it, so the outer mask has 0 and then 1, the inner one 1 and then 2. Decrements write no
  // colour, since they come after the children and would paint over them. The plain image is back
  // at level 1 because the inner mask has already been closed.
  const std::vector<Expect> expected = {
      {outer, StencilOp::Increment, 0, true, 8, 0}, {inner, StencilOp::Increment, 1, false, -1, -1},
      {deep, StencilOp::Keep, 2, true, 3, 2},       {inner, StencilOp::Decrement, 2, false, -1, -1},
      {plain, StencilOp::Keep, 1, true, 6, 1},      {outer, StencilOp::Decrement, 1, false, 8, 0},
      {free, StencilOp::Keep, 0, true, 8, 0},
  };
  // The loop indexes both lists, so a different length has to stop the test here.
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    const Expect& e = expected[i];
    // A mask without a graphic has only its mask pointer to lead back to the object.
    const GameObject* object = item.graphic ? &item.graphic->GetGameObject() : &item.mask->GetGameObject();
    EXPECT_EQ(object, e.object) << "item " << i;
    EXPECT_EQ(item.stencilOp, e.op) << "item " << i;
    EXPECT_EQ(item.stencilRef, e.stencilRef) << "item " << i;
    EXPECT_EQ(item.colorWrite, e.colorWrite) << "item " << i;
    if (e.materialComp >= 0) {
      EXPECT_EQ(Comp(item), e.materialComp) << "item " << i;
      EXPECT_EQ(Ref(item), e.materialRef) << "item " << i;
    }
  }
  EXPECT_EQ(items[1].graphic, nullptr);  // the inner mask's shape is its rectangle
  EXPECT_EQ(outerMask->StencilReference(), 1);
  EXPECT_EQ(inner->GetComponent<StencilMask>()->StencilReference(), 2);
  // Clipping rectangles for renderers that scissor instead.
  EXPECT_TRUE(items[2].clipped);
  EXPECT_EQ(items[2].clipRect, inner->GetComponent<RectTransform>()->ScreenRect());
  EXPECT_FALSE(items[6].clipped);
}

TEST_F(MaskFixture, MasksClipHitsAndDisabledMasksClipNothing) {
  // The deep image reaches past the inner mask; outside it the outer mask's image is hit.
  EXPECT_EQ(HitTest(ui.world, {540, 960}), deep);
  // The point (620, 1040) is inside the deep image but outside the inner mask, whose corner is at
  // (590, 1010).
  EXPECT_EQ(HitTest(ui.world, {540 + 80, 960 + 80}), outer);
  EXPECT_EQ(HitTest(ui.world, {540 + 300, 960}), nullptr);  // outside the outer mask too

  inner->GetComponent<StencilMask>()->SetEnabled(false);
  EXPECT_EQ(HitTest(ui.world, {540 + 80, 960 + 80}), deep);
  // A disabled mask adds no steps, so the deep image moves up to index 1, right after the outer
  // mask's increment.
  EXPECT_EQ(Comp(CollectDrawList(ui.world)[1]), 3);  // deep is now inside the outer mask only
  EXPECT_EQ(deep->GetComponent<Image>()->StencilDepth(), 1);
}

TEST(DrawListTest, CanvasOrderGroupAlphaAndPixelScale) {
  UiTestWorld ui({540, 960});
  GameObject& low = ui.Make("Low", {0.5f, 0.5f}, {0, 0}, {100, 100});
  low.AddComponent<Image>().color = {1.f, 0.f, 0.f, 0.8f};
  low.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& high = ui.world.CreateObject("HighCanvas");
  // This canvas is created later, yet its lower sorting order puts it beneath the first one.
  high.AddComponent<Canvas>().sortingOrder = -1;
  ui.Make("Back", {0.5f, 0.5f}, {0, 0}, {10, 10}, &high).AddComponent<Image>();
  ui.Frame();

  const auto items = CollectDrawList(ui.world);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].graphic->GetGameObject().Name(), "Back");  // sorting order -1 draws first
  // The image's alpha is multiplied by the group's: 0.8 x 0.5 = 0.4. The half-size window likewise
  // turns the width of 100 into 50 pixels.
  EXPECT_NEAR(items[1].color.w, 0.4f, 1e-6f);
  EXPECT_FLOAT_EQ(items[1].pixelScale.y, 0.5f);
  EXPECT_FLOAT_EQ(items[1].rect.size.x, 50.f);
  ASSERT_NE(items[1].image, nullptr);
  EXPECT_EQ(items[1].text, nullptr);
}

TEST(ImageTest, FilledImagesShowTheirFraction) {
  UiTestWorld ui;
  auto& image = ui.Make("Bar", {0.5f, 0.5f}, {0, 0}, {200, 20}).AddComponent<Image>();
  const Rect rect{{0, 0}, {200, 20}};
  // The amount is stored while the image is still simple and takes effect once the type is Filled.
  image.SetFillAmount(0.25f);
  EXPECT_EQ(image.VisibleRegion(rect).rect, rect) << "a simple image shows everything";
  image.type = ImageType::Filled;
  EXPECT_EQ(image.VisibleRegion(rect).rect, (Rect{{0, 0}, {50, 20}}));
  // The texture range is cut by the same fraction as the rectangle, so the sprite is cropped and
  // not squeezed.
  EXPECT_FLOAT_EQ(image.VisibleRegion(rect).uvMax.x, 0.25f);
  image.fillOrigin = FillOrigin::End;
  // Filling from the end keeps the right edge in place: 200 - 50 = 150.
  EXPECT_EQ(image.VisibleRegion(rect).rect, (Rect{{150, 0}, {50, 20}}));
  image.fillMethod = FillMethod::Vertical;
  image.SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(image.FillAmount(), 1.f);
  image.SetFillAmount(-2.f);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.f);
  EXPECT_EQ(image.VisibleRegion(rect).rect.size.y, 0.f);
}

}  // namespace
}  // namespace Engine::Ui
