/*
 * Turns the canvas draw list and the immediate-mode labels into coloured, textured quads, grouped
 * by the draw state they need. Each Build function fills a local UiBatchBuilder in drawing order
 * and hands back what Take returns. For canvas items the state is set first, then the item becomes
 * text, sprite or plain quads, which all end in AddQuad. Only neighbouring quads of equal state
 * share a batch, so the batches must be drawn in the order returned.
 */
#include "engine/render/ui_batches.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/text.h"

namespace Engine {

// Only remembers the state; a batch is opened by the next AddQuad, so an item that yields no quads
// leaves no empty batch behind.
void UiBatchBuilder::SetState(const UiDrawState& state) { state_ = state; }

// Compares with the last batch only. Joining an earlier batch of equal state would move the quad
// beneath later ones, or ahead of the stencil step it depends on.
void UiBatchBuilder::AddQuad(const glm::vec3 corners[4], glm::vec4 uv, glm::vec4 color, float mode) {
  if (batches_.empty() || !(batches_.back().state == state_)) {
    // Reuse a trailing batch that is still empty instead of leaving a hole.
    if (!batches_.empty() && batches_.back().vertices.empty())
      batches_.back().state = state_;
    else
      batches_.push_back({state_, {}});
  }
  auto& v = batches_.back().vertices;
  // The uvs follow the corner order: bottom-left, bottom-right, top-right, top-left.
  const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  for (int i = 0; i < 4; ++i) v.push_back({corners[i], uvs[i], color, mode});
}

void UiBatchBuilder::AddQuad(glm::vec4 rect, glm::vec4 uv, glm::vec4 color, float mode) {
  if (rect.z <= 0.f || rect.w <= 0.f) return;
  const glm::vec3 corners[4] = {{rect.x, rect.y, 0.f},
                                {rect.x + rect.z, rect.y, 0.f},
                                {rect.x + rect.z, rect.y + rect.w, 0.f},
                                {rect.x, rect.y + rect.w, 0.f}};
  AddQuad(corners, uv, color, mode);
}

// Moves the vertices out rather than copying them. The current state survives, so quads added
// afterwards still use the last one set.
std::vector<UiBatch> UiBatchBuilder::Take() {
  std::vector<UiBatch> out;
  for (auto& b : batches_)
    if (!b.vertices.empty()) out.push_back(std::move(b));
  batches_.clear();
  return out;
}

namespace {

// Adds a quad cut to clip, with its uv cut in proportion.
void AddClippedQuad(UiBatchBuilder& out, glm::vec4 rect, glm::vec4 uv, glm::vec4 color, const glm::vec4* clip) {
  if (!clip) {
    out.AddQuad(rect, uv, color, kUiModeSprite);
    return;
  }
  // The overlap of rect and clip, as its bottom-left and top-right corners.
  const glm::vec2 lo = glm::max(glm::vec2(rect.x, rect.y), glm::vec2(clip->x, clip->y));
  const glm::vec2 hi =
      glm::min(glm::vec2(rect.x + rect.z, rect.y + rect.w), glm::vec2(clip->x + clip->z, clip->y + clip->w));
  // Rects that merely touch have no overlap. A rect of zero width or height also stops here,
  // before the divisions by its size below.
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  // Maps a point in rect to its uv. With rect x 100, width 200 and u from 0.2 to 0.6, a cut at x
  // 150 is a quarter of the way along and gives u 0.3.
  auto at = [&](glm::vec2 p) {
    glm::vec2 f((p.x - rect.x) / rect.z, (p.y - rect.y) / rect.w);
    return glm::vec2(glm::mix(uv.x, uv.z, f.x), glm::mix(uv.y, uv.w, f.y));
  };
  const glm::vec2 uvLo = at(lo), uvHi = at(hi);
  out.AddQuad({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, {uvLo.x, uvLo.y, uvHi.x, uvHi.y}, color, kUiModeSprite);
}

}  // namespace

void AppendSpriteQuads(UiBatchBuilder& out, const Sprite& sprite, glm::vec4 rect, glm::vec4 color, float pixelScale,
                       bool sliced, const glm::vec4* clip) {
  if (rect.z <= 0.f || rect.w <= 0.f || color.w <= 0.f) return;
  const glm::vec4 uv = sprite.uv;
  if (!sliced || !sprite.HasBorder()) {
    AddClippedQuad(out, rect, uv, color, clip);
    return;
  }
  // Nine slices: the border keeps its size (scaled down together when the rect is smaller
  // than both borders), the middle stretches.
  glm::vec4 b = sprite.border * pixelScale;
  // Two borders of 20 in a rect 30 wide give sx 0.75, so each shrinks to 15 and the middle column
  // has no width. With no border the sum is 0, which never exceeds the positive width, so nothing
  // divides by zero.
  float sx = b.x + b.z > rect.z ? rect.z / (b.x + b.z) : 1.f;
  float sy = b.y + b.w > rect.w ? rect.w / (b.y + b.w) : 1.f;
  b.x *= sx, b.z *= sx, b.y *= sy, b.w *= sy;
  // The uv step of one sprite pixel. The uv cuts below use the unscaled sprite.border, because
  // scaling changes the size on screen and not which part of the sprite is sampled.
  const glm::vec2 texel((uv.z - uv.x) / sprite.pixelSize.x, (uv.w - uv.y) / sprite.pixelSize.y);
  const float xs[4] = {rect.x, rect.x + b.x, rect.x + rect.z - b.z, rect.x + rect.z};
  const float ys[4] = {rect.y, rect.y + b.y, rect.y + rect.w - b.w, rect.y + rect.w};
  const float us[4] = {uv.x, uv.x + sprite.border.x * texel.x, uv.z - sprite.border.z * texel.x, uv.z};
  const float vs[4] = {uv.y, uv.y + sprite.border.y * texel.y, uv.w - sprite.border.w * texel.y, uv.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      glm::vec4 cell(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
      // Skips the columns and rows that a missing or shrunken border leaves without size.
      if (cell.z <= 0.f || cell.w <= 0.f) continue;
      AddClippedQuad(out, cell, {us[i], vs[j], us[i + 1], vs[j + 1]}, color, clip);
    }
}

void AppendTextQuads(UiBatchBuilder& out, FontAtlas& fonts, std::string_view text, glm::vec4 rect,
                     const TextStyle& style, glm::vec4 color) {
  if (text.empty() || color.w <= 0.f || style.fontSize <= 0.f) return;
  TextLayout layout = LayoutText(fonts, text, rect, style);
  for (const GlyphQuad& q : layout.quads)
    out.AddQuad({q.min.x, q.min.y, q.max.x - q.min.x, q.max.y - q.min.y}, q.uv, color, kUiModeText);
}

namespace {

// The fraction has y up, so a high f.y means Top. A fraction of (0.5, 0.5) gives Center and
// Middle.
TextStyle StyleFor(Ui::TextAnchor anchor, float fontSize, bool bold) {
  TextStyle style;
  style.fontSize = fontSize;
  style.fontStyle = bold ? FontStyle::Bold : FontStyle::Regular;
  glm::vec2 f = Ui::AnchorFraction(anchor);
  style.alignH = f.x < 0.25f ? TextAlignH::Left : f.x > 0.75f ? TextAlignH::Right : TextAlignH::Center;
  style.alignV = f.y > 0.75f ? TextAlignV::Top : f.y < 0.25f ? TextAlignV::Bottom : TextAlignV::Middle;
  style.wrap = true;
  return style;
}

UiDrawState StateFor(const Ui::DrawItem& item) {
  UiDrawState st;
  st.colorMask = item.colorWrite ? 15 : 0;
  if (item.stencilOp == Ui::StencilOp::Keep) {
    // A material without the property reads as Always and gets no test. Values outside the range
    // between Disabled and Always are dropped the same way.
    int compare = item.material.GetInt(Ui::kStencilCompProperty, static_cast<int>(StencilCompare::Always));
    // "Always" without a write is the same as no test; leaving the test off lets such
    // graphics share a batch with unmasked ones.
    if (compare > static_cast<int>(StencilCompare::Disabled) && compare < static_cast<int>(StencilCompare::Always)) {
      st.stencil.compare = static_cast<StencilCompare>(compare);
      st.stencil.reference = std::clamp(item.material.GetInt(Ui::kStencilRefProperty, 0), 0, 255);
    }
  } else {
    // A mask step touches only pixels that already hold the reference, which keeps a nested mask
    // inside its parent: with reference 1, Increment turns 1 into 2 within the shape, and
    // Decrement with reference 2 turns it back.
    st.stencil.compare = StencilCompare::Equal;
    st.stencil.reference = std::clamp(item.stencilRef, 0, 255);
    st.stencil.passOperation = item.stencilOp == Ui::StencilOp::Increment ? StencilOperation::IncrementSaturate
                                                                          : StencilOperation::DecrementSaturate;
    // Only the opaque part of the mask's sprite is its shape (a round sprite, a round mask).
    st.alphaClip = 0.1f;
  }
  return st;
}

}  // namespace

std::vector<UiBatch> BuildCanvasBatches(World& world, FontAtlas& fonts, const SpriteAtlas& sprites) {
  UiBatchBuilder out;
  for (const Ui::DrawItem& item : Ui::CollectDrawList(world)) {
    out.SetState(StateFor(item));
    const glm::vec4 rect(item.rect.min, item.rect.size);
    glm::vec4 color = item.color;
    // Mask steps that only touch the stencil must still pass the alpha clip.
    if (!item.colorWrite) color.w = 1.f;
    if (item.text) {
      // FittedFontSize works in the text's own units, so the pixel rect is divided by the scale
      // and the resulting size multiplied back. At scale 2, a box of 300 x 60 pixels is fitted as
      // 150 x 30, and a size of 20 is drawn at 40. The lower bound avoids dividing by a zero
      // scale.
      const glm::vec2 box = item.rect.size / glm::max(item.pixelScale, glm::vec2(1e-6f));
      TextStyle style =
          StyleFor(item.text->alignment, item.text->FittedFontSize(box) * item.pixelScale.y, item.text->bold);
      AppendTextQuads(out, fonts, item.text->text, rect, style, color);
    } else if (item.image) {
      const Sprite* sprite = item.image->sprite.empty() ? &sprites.White() : sprites.Find(item.image->sprite);
      // An unknown sprite name falls back to plain white, so the image still shows as a coloured
      // rect.
      if (!sprite) sprite = &sprites.White();
      if (item.image->type == Ui::ImageType::Filled) {
        // The whole image cut to the filled part: the bar keeps its shape, the fill ends straight.
        Ui::Image::Region region = item.image->VisibleRegion(item.rect);
        const glm::vec4 clip(region.rect.min, region.rect.size);
        AppendSpriteQuads(out, *sprite, rect, color, item.pixelScale.x, true, &clip);
      } else {
        AppendSpriteQuads(out, *sprite, rect, color, item.pixelScale.x, true);
      }
    } else {
      // An item with neither text nor image is a plain rect in its colour.
      out.AddQuad(rect, sprites.White().uv, color, kUiModeSprite);
    }
  }
  return out.Take();
}

// No state is set, so every label uses the default one, without a stencil test, and all of them
// fit in one batch at most.
std::vector<UiBatch> BuildLabelBatches(const std::vector<Ui::GuiLabel>& labels, FontAtlas& fonts, float screenHeight) {
  UiBatchBuilder out;
  for (const Ui::GuiLabel& label : labels) {
    Ui::Rect r = label.ScreenRect(screenHeight);
    AppendTextQuads(out, fonts, label.text, glm::vec4(r.min, r.size),
                    StyleFor(label.alignment, static_cast<float>(label.fontSize), label.bold), label.color);
  }
  return out.Take();
}

}  // namespace Engine
