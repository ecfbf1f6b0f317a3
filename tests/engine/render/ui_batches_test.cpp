// The UI as quads and batches: sprites sliced and cut, masks as stencil steps, labels.
#include "engine/render/ui_batches.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/font_atlas.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/stencil_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_world.h"

namespace Engine {
namespace {

// The screen rectangle a batch's quad covers.
glm::vec4 QuadRect(const UiBatch& b, size_t quad) {
  // Each quad has four vertices; the first is its lower left corner and the third the opposite
  // one, which is enough for an upright rectangle.
  const glm::vec3& lo = b.vertices[quad * 4].position;
  const glm::vec3& hi = b.vertices[quad * 4 + 2].position;
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST(SpriteAtlasTest, BuiltInSpritesAndAliasesAreFoundAndDistinct) {
  SpriteAtlas atlas;
  for (const char* name : {"White", "RoundedRect", "Pill", "Circle", "Ring", "SoftCircle", "Arrow", "Chevron", "Check",
                           "Star", "Triangle", "UISprite", "Knob", "Bar", "Particle"})
    EXPECT_NE(atlas.Find(name), nullptr) << name;
  // An alias leads to the very same sprite, not to a copy of its pixels.
  EXPECT_EQ(atlas.Find("Knob"), atlas.Find("Circle"));
  EXPECT_EQ(atlas.Find("NoSuchSprite"), nullptr);
  EXPECT_TRUE(atlas.Find("RoundedRect")->HasBorder());
  // A circle is opaque in the middle and clear in the corner.
  const Sprite& c = *atlas.Find("Circle");
  auto alphaAt = [&](float fx, float fy) {
    // The sprite's uv starts at a fraction of the atlas, so multiplying by the atlas width gives
    // its first pixel; fx then moves across the sprite, from 0 at one edge to 1 at the other.
    int x = static_cast<int>(c.uv.x * atlas.Width() + fx * c.pixelSize.x);
    int y = static_cast<int>(c.uv.y * atlas.Height() + fy * c.pixelSize.y);
    // Pixels are stored row by row with four bytes each, and the fourth is alpha.
    return atlas.Pixels()[(static_cast<size_t>(y) * atlas.Width() + x) * 4 + 3];
  };
  EXPECT_EQ(alphaAt(0.5f, 0.5f), 255);
  EXPECT_EQ(alphaAt(0.02f, 0.02f), 0);
  // The name is already taken, so adding it is refused.
  EXPECT_FALSE(atlas.AddSprite("Circle", {8, 8}, [](float, float) { return true; }));
}

// The built-in pictures are drawn once in a process (ahead, a step at a time, in a start
// that must not hold the page): every atlas made later has the same pixels and places, and
// what one atlas adds is seen by no other.
TEST(SpriteAtlasTest, AtlasesMadeAfterDrawingAheadAreTheSame) {
  SpriteAtlas first;
  const std::vector<uint8_t> pixels = first.Pixels();
  int calls = 0;
  while (SpriteAtlas::DrawNextBuiltInAhead()) ASSERT_LT(++calls, 100);
  EXPECT_FALSE(SpriteAtlas::DrawNextBuiltInAhead());
  ASSERT_TRUE(first.AddSprite("Extra", {16, 16}, [](float x, float) { return x < 0.5f; }));

  SpriteAtlas later;
  EXPECT_EQ(later.Pixels(), pixels);
  EXPECT_EQ(later.Find("Extra"), nullptr);
  ASSERT_EQ(later.Names().size() + 1, first.Names().size());
  for (const std::string& name : later.Names()) {
    EXPECT_EQ(later.Find(name)->uv, first.Find(name)->uv) << name;
    EXPECT_EQ(later.Find(name)->border, first.Find(name)->border) << name;
  }
}

TEST(UiQuadsTest, SlicedSpritesKeepTheirBorderAndShrinkItInSmallRects) {
  SpriteAtlas atlas;
  const Sprite& rounded = *atlas.Find("RoundedRect");  // 64 px with a 20 px border
  UiBatchBuilder out;
  AppendSpriteQuads(out, rounded, {10, 20, 300, 100}, glm::vec4(1.f), 0.5f);
  // Take also empties the builder, which is why it can be reused below without the first nine
  // quads turning up again.
  auto batches = out.Take();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].QuadCount(), 9u);
  EXPECT_EQ(QuadRect(batches[0], 0), glm::vec4(10, 20, 10, 10));  // the corner is 20 x 0.5 pixels
  EXPECT_EQ(batches[0].vertices[0].uv, glm::vec2(rounded.uv.x, rounded.uv.y));
  // Quad 4 is the centre of the three by three grid. With 10 pixel borders it starts at (10 + 10,
  // 20 + 10) and measures 300 - 20 by 100 - 20.
  EXPECT_EQ(QuadRect(batches[0], 4), glm::vec4(20, 30, 280, 80));  // the stretched middle

  // At full scale the two 20 pixel borders need 40 pixels, but the rect is only 20 wide, so each
  // shrinks to 10. Nothing remains between them, leaving two columns of three rows.
  AppendSpriteQuads(out, rounded, {0, 0, 20, 100}, glm::vec4(1.f), 1.f);
  batches = out.Take();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].QuadCount(), 6u);  // no middle column is left
  EXPECT_FLOAT_EQ(QuadRect(batches[0], 0).z, 10.f);
}

TEST(UiQuadsTest, ClipCutsQuadsAndTheirUvInProportion) {
  SpriteAtlas atlas;
  const Sprite& white = atlas.White();
  UiBatchBuilder out;
  const glm::vec4 clip(0, 0, 25, 10);
  AppendSpriteQuads(out, white, {0, 0, 100, 10}, glm::vec4(1.f), 1.f, true, &clip);
  auto batches = out.Take();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].QuadCount(), 1u);
  EXPECT_EQ(QuadRect(batches[0], 0), glm::vec4(0, 0, 25, 10));
  // The clip keeps 25 of 100 pixels, so the right edge's texture coordinate must also stop a
  // quarter of the way across. Cutting only the position would squeeze the whole sprite into what
  // is left.
  EXPECT_NEAR(batches[0].vertices[2].uv.x, white.uv.x + (white.uv.z - white.uv.x) * 0.25f, 1e-6f);
  // A clip without width leaves no area, and then neither a quad nor an empty batch may come out.
  const glm::vec4 none(0, 0, 0, 10);
  AppendSpriteQuads(out, white, {0, 0, 100, 10}, glm::vec4(1.f), 1.f, true, &none);
  EXPECT_TRUE(out.Take().empty());
}

// The screen is 1080 x 1920. The font atlas starts without fonts, which is enough for images; the
// text test loads them itself.
class CanvasBatchesTest : public ::testing::Test {
 protected:
  Ui::Testing::UiTestWorld ui{{1080.f, 1920.f}};
  FontAtlas fonts;
  SpriteAtlas sprites;

  Ui::Image& AddImage(const std::string& name, glm::vec2 position, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject& o = ui.Make(name, {0.f, 0.f}, position, size, parent);
    return o.AddComponent<Ui::Image>();
  }
};

TEST_F(CanvasBatchesTest, UnmaskedGraphicsShareOneBatchInDrawingOrder) {
  // Made first, so drawn first and covered by Front where they overlap. Vertex 4 below is the
  // first vertex of the second quad.
  AddImage("Back", {0, 0}, {200, 200}).color = {1, 0, 0, 1};
  AddImage("Front", {50, 50}, {100, 100}).color = {0, 0, 1, 1};
  auto batches = BuildCanvasBatches(ui.world, fonts, sprites);
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].QuadCount(), 2u);
  EXPECT_EQ(batches[0].vertices[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(batches[0].vertices[4].color, glm::vec4(0, 0, 1, 1));
  EXPECT_FALSE(batches[0].state.stencil.Active());
}

TEST_F(CanvasBatchesTest, AMaskWritesTestsAndUndoesTheStencilAroundItsChildren) {
  Ui::Image& shape = AddImage("Mask", {100, 100}, {300, 300});
  shape.sprite = "Circle";
  // Hiding the shape's own graphic leaves it to write the stencil alone, which is why the first
  // batch has colour mask 0.
  shape.GetGameObject().AddComponent<Ui::StencilMask>().showMaskGraphic = false;
  // 600 wide against a mask of 300, so the child sticks out and relies on the stencil to be cut to
  // the circle.
  AddImage("Inside", {0, 0}, {600, 50}, &shape.GetGameObject());
  AddImage("After", {0, 0}, {10, 10});

  auto batches = BuildCanvasBatches(ui.world, fonts, sprites);
  // One batch cannot hold two stencil states, so raising, the child, lowering and the unmasked
  // image each need their own.
  ASSERT_EQ(batches.size(), 4u);
  // 1. the shape raises the stencil where it is 0, without colour, only where the sprite is opaque
  EXPECT_EQ(batches[0].state.stencil.compare, StencilCompare::Equal);
  EXPECT_EQ(batches[0].state.stencil.reference, 0);
  EXPECT_EQ(batches[0].state.stencil.passOperation, StencilOperation::IncrementSaturate);
  EXPECT_EQ(batches[0].state.colorMask, 0);
  EXPECT_GT(batches[0].state.alphaClip, 0.f);
  // 2. the child draws where the stencil is 1
  EXPECT_EQ(batches[1].state.stencil.compare, StencilCompare::Equal);
  EXPECT_EQ(batches[1].state.stencil.reference, 1);
  EXPECT_EQ(batches[1].state.stencil.passOperation, StencilOperation::Keep);
  EXPECT_EQ(batches[1].state.colorMask, 15);
  // 3. the shape lowers it again
  EXPECT_EQ(batches[2].state.stencil.reference, 1);
  // Taking the value from 1 back to 0 leaves the stencil as it was before the mask, so this mask
  // has no effect on what is drawn later.
  EXPECT_EQ(batches[2].state.stencil.passOperation, StencilOperation::DecrementSaturate);
  // 4. what follows is not masked at all
  EXPECT_FALSE(batches[3].state.stencil.Active());
}

TEST_F(CanvasBatchesTest, AnInvertedMaskTestComesFromTheGraphicsMaterial) {
  Ui::Image& shape = AddImage("Mask", {100, 100}, {300, 300});
  shape.GetGameObject().AddComponent<Ui::StencilMask>();
  // As an inverted mask image does: the same reference, compared not-equal.
  struct Inverted : Ui::Image {
    Ui::MaterialRef MaterialForRendering() const override {
      // The base material already carries the mask's stencil settings; only the comparison is
      // replaced, so the reference stays at 1. Starting from an empty material would lose that
      // reference.
      Ui::MaterialRef m = Ui::Image::MaterialForRendering();
      m.SetInt("_StencilComp", 6);
      return m;
    }
  };
  GameObject& o = ui.Make("Inverted", {0.f, 0.f}, {0, 0}, {50, 50}, &shape.GetGameObject());
  o.AddComponent<Inverted>();
  auto batches = BuildCanvasBatches(ui.world, fonts, sprites);
  // Searched for by its comparison, because the mask's own batches come before and after it.
  auto inverted = std::find_if(batches.begin(), batches.end(),
                               [](const UiBatch& b) { return b.state.stencil.compare == StencilCompare::NotEqual; });
  ASSERT_NE(inverted, batches.end());
  EXPECT_EQ(inverted->state.stencil.reference, 1);
}

TEST_F(CanvasBatchesTest, FilledImagesDrawOnlyTheirFraction) {
  Ui::Image& bar = AddImage("Bar", {0, 0}, {400, 40});
  bar.type = Ui::ImageType::Filled;
  // A quarter of 400 pixels, filled from the left, ends at x = 100.
  bar.SetFillAmount(0.25f);
  auto batches = BuildCanvasBatches(ui.world, fonts, sprites);
  ASSERT_EQ(batches.size(), 1u);
  float right = 0.f;
  for (const auto& v : batches[0].vertices) right = std::max(right, v.position.x);
  EXPECT_NEAR(right, 100.f, 1e-3f);
  bar.SetFillAmount(0.f);
  // A fill of 0 gives no quads, so not even an empty batch is expected.
  EXPECT_TRUE(BuildCanvasBatches(ui.world, fonts, sprites).empty());
}

TEST_F(CanvasBatchesTest, TextsAndLabelsBecomeGlyphQuads) {
  if (!fonts.LoadDefaultFonts()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  GameObject& o = ui.Make("Place", {0.f, 0.f}, {0, 0}, {600, 200});
  auto& text = o.AddComponent<Ui::Text>();
  text.text = "1/3";
  text.fontSize = 60;
  auto batches = BuildCanvasBatches(ui.world, fonts, sprites);
  ASSERT_EQ(batches.size(), 1u);
  // One quad for each of the three characters.
  EXPECT_EQ(batches[0].QuadCount(), 3u);
  EXPECT_EQ(batches[0].vertices[0].mode, kUiModeText);

  // A label at the top left in GUI space is drawn at the top of the screen.
  Ui::GuiLabel label;
  // GUI space measures Y downwards from the top, so a label at 30 has its upper edge at 1920 - 30
  // = 1890 in the upward space of the vertices. The screen height is passed to the builder for
  // this flip.
  label.rect = {{30.f, 30.f}, {1080.f, 21.f}};
  label.text = "60 fps 16.7 ms";
  label.fontSize = 21;
  auto labels = BuildLabelBatches({label}, fonts, 1920.f);
  ASSERT_EQ(labels.size(), 1u);
  float top = 0.f;
  for (const auto& v : labels[0].vertices) top = std::max(top, v.position.y);
  // The tolerance leaves room for the gap between the label's edge and the glyph quads.
  EXPECT_NEAR(top, 1920.f - 30.f, 6.f);
}

}  // namespace
}  // namespace Engine
