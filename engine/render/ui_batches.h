#pragma once
// UI batches: the screen-space UI and the immediate-mode labels as lists of textured quads,
// grouped into as few batches as the stencil steps allow. Headless (no GL): the GL back-end
// only uploads each batch and draws it with one call.
//
// Sections:
//   UiVertex, UiDrawState, UiBatch, UiBatchBuilder   the quads and their grouping
//   AppendSpriteQuads, AppendTextQuads               one image / one text as quads
//   BuildCanvasBatches, BuildLabelBatches            the whole frame's UI
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/text_layout.h"

namespace Engine {

class World;
namespace Ui {
struct GuiLabel;
}

// One corner of a quad. mode 0 samples the sprite atlas, 1 the glyph distance fields.
struct UiVertex {
  glm::vec3 position{0.f};
  glm::vec2 uv{0.f};
  glm::vec4 color{1.f};
  float mode = 0.f;
};

inline constexpr float kUiModeSprite = 0.f;
inline constexpr float kUiModeText = 1.f;

// The GL state a batch is drawn with.
struct UiDrawState {
  StencilState stencil;
  int colorMask = 15;     // RGBA bits 8 4 2 1
  float alphaClip = 0.f;  // fragments with alpha at or below this are dropped (mask shapes)
  bool operator==(const UiDrawState&) const = default;
};

// Quads drawn with one call: four vertices per quad, corners in the order bottom-left,
// bottom-right, top-right, top-left.
struct UiBatch {
  UiDrawState state;
  std::vector<UiVertex> vertices;
  size_t QuadCount() const { return vertices.size() / 4; }
};

// Collects quads, starting a new batch whenever the state changes.
class UiBatchBuilder {
 public:
  void SetState(const UiDrawState& state);
  // A screen-aligned quad: rect is x, y (bottom-left), width, height; uv as Sprite::uv.
  void AddQuad(glm::vec4 rect, glm::vec4 uv, glm::vec4 color, float mode);
  // A quad with its own corners (bottom-left, bottom-right, top-right, top-left).
  void AddQuad(const glm::vec3 corners[4], glm::vec4 uv, glm::vec4 color, float mode);
  // The batches so far (empty ones left out); the builder starts over.
  std::vector<UiBatch> Take();

 private:
  UiDrawState state_;
  std::vector<UiBatch> batches_;
};

// An image of a sprite in rect (pixels). A sprite with a border is nine-sliced when sliced
// is set (pixelScale: pixels per sprite pixel of the border). With clip, only the part of
// the image inside clip is drawn (filled images: a bar keeps its rounded start and is cut
// straight where the fill ends).
void AppendSpriteQuads(UiBatchBuilder& out, const Sprite& sprite, glm::vec4 rect, glm::vec4 color,
                       float pixelScale = 1.f, bool sliced = true, const glm::vec4* clip = nullptr);

// A text laid out in rect (pixels, y up) with the style (font size in pixels).
void AppendTextQuads(UiBatchBuilder& out, FontAtlas& fonts, std::string_view text, glm::vec4 rect,
                     const TextStyle& style, glm::vec4 color);

// Every root canvas's draw list (engine/ui) as batches, back to front.
std::vector<UiBatch> BuildCanvasBatches(World& world, FontAtlas& fonts, const SpriteAtlas& sprites);

// Immediate-mode labels as batches, for a screen of that height.
std::vector<UiBatch> BuildLabelBatches(const std::vector<Ui::GuiLabel>& labels, FontAtlas& fonts, float screenHeight);

}  // namespace Engine
