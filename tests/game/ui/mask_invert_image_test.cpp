/*
 * Checks that an inverted mask image draws where the masks above it do not. It builds a canvas
 * with nested stencil masks, puts a normal and an inverted image under the innermost one, and
 * compares the materials they render with. Only the comparison may differ from normal masking.
 */
#include "game/ui/mask_invert_image.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/stencil_mask.h"

namespace TessarinFramework::Game {
namespace {

// An inverted image and a plain one side by side under one or two nested masks.
TEST(MaskInvertImageTest, DrawsOutsideTheMaskWithTheMasksReference) {
  // Two depths are needed because the stencil reference grows with nesting; at depth 1 alone, a
  // fixed reference of 1 would pass.
  for (int depth : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << depth << " mask(s) above");
    Engine::World world;
    world.EnsureProjectLive();
    Engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    Engine::GameObject* parent = &canvas;
    // Each mask becomes the parent of the next, so after the loop parent is the innermost one.
    for (int i = 0; i < depth; ++i) {
      Engine::GameObject& mask = world.CreateObject("Mask", parent);
      mask.AddComponent<Engine::Ui::RectTransform>().StretchToParent();
      mask.AddComponent<Engine::Ui::Image>().sprite = "Circle";
      mask.AddComponent<Engine::Ui::StencilMask>();
      parent = &mask;
    }
    // Serves as the control: under the same masks, an ordinary image must keep the Equal
    // comparison.
    auto& plain = world.CreateObject("Plain", parent).AddComponent<Engine::Ui::Image>();
    Engine::GameObject& cutObject = world.CreateObject("Cut", parent);
    cutObject.AddComponent<Engine::Ui::RectTransform>().StretchToParent();
    auto& cut = cutObject.AddComponent<MaskInvertImage>();
    cut.material.name = "Backdrop";

    const Engine::Ui::MaterialRef normal = plain.MaterialForRendering();
    const Engine::Ui::MaterialRef inverted = cut.MaterialForRendering();
    EXPECT_EQ(normal.GetInt(Engine::Ui::kStencilCompProperty), static_cast<int>(Engine::Ui::StencilCompare::Equal));
    EXPECT_EQ(inverted.GetInt(Engine::Ui::kStencilCompProperty),
              static_cast<int>(Engine::Ui::StencilCompare::NotEqual));
    EXPECT_EQ(inverted.GetInt(Engine::Ui::kStencilRefProperty), depth) << "the mask's reference stays";
    EXPECT_EQ(inverted.name, "Backdrop") << "a copy of the image's own material";
    // Checked after MaterialForRendering has run, since that call is what could have written to
    // the source material.
    EXPECT_FALSE(cut.material.HasInt(Engine::Ui::kStencilCompProperty)) << "the image's material is not changed";
  }
}

}  // namespace
}  // namespace TessarinFramework::Game
