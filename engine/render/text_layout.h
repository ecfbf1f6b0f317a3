#pragma once
// Text layout: UTF-8 text to positioned glyph quads inside a rectangle (y up).
#include <glm/glm.hpp>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/render/font_atlas.h"

namespace Engine {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextStyle {
  float fontSize = 14.f;  // em size in target units
  FontStyle fontStyle = FontStyle::Regular;
  TextAlignH alignH = TextAlignH::Left;
  TextAlignV alignV = TextAlignV::Top;
  bool wrap = true;         // break lines at spaces to fit the width
  float lineSpacing = 1.f;  // multiplier of the font's line height
};

// One glyph to draw: corners in target units and the atlas uv of those corners.
struct GlyphQuad {
  glm::vec2 min{0.f};
  glm::vec2 max{0.f};
  glm::vec4 uv{0.f};  // bottom-left (x, y), top-right (z, w)
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  glm::vec2 size{0.f};  // width of the widest line, height of the block of lines
  int lineCount = 0;
};

// Lays out text in rect (x, y of the bottom-left corner, width, height; y up). Lines break
// at "\n", and at spaces when wrap is set and a line would pass the width (a single word
// wider than the rect stays whole). Text outside the rect is not clipped.
TextLayout LayoutText(FontAtlas& atlas, std::string_view utf8, glm::vec4 rect, const TextStyle& style);

// Width and height of the text laid out with that style (lines wrapped at maxWidth).
glm::vec2 MeasureText(FontAtlas& atlas, std::string_view utf8, const TextStyle& style,
                      float maxWidth = std::numeric_limits<float>::infinity());

}  // namespace Engine
