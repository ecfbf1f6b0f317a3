/*
 * Lays out text in two passes: BreakLines cuts the decoded text into index ranges with widths,
 * then LayoutText aligns each range and moves a pen along its baseline, emitting a quad per
 * visible glyph. Both passes add up the same Advance values, so the widths used for alignment
 * match where the pen ends. MeasureText runs the same layout and keeps only the size.
 */
#include "engine/render/text_layout.h"

#include <string>

#include "engine/render/utf8.h"

namespace Engine {
namespace {

struct Line {
  size_t begin = 0;  // index range in the decoded text
  size_t end = 0;
  float width = 0.f;
};

// A next of 0 marks the last character of a range and adds no kerning. A character without a glyph
// advances by 0.
float Advance(FontAtlas& atlas, FontStyle style, char32_t c, char32_t next, float scale) {
  const Glyph* g = atlas.GetGlyph(style, c);
  float a = g ? g->advance : 0.f;
  if (next) a += atlas.Kerning(style, c, next);
  return a * scale;
}

float RangeWidth(FontAtlas& atlas, const std::u32string& text, size_t begin, size_t end, FontStyle style, float scale) {
  float w = 0.f;
  for (size_t i = begin; i < end; ++i) w += Advance(atlas, style, text[i], i + 1 < end ? text[i + 1] : 0, scale);
  return w;
}

// Splits at newlines first, then wraps inside each paragraph. Empty text still gives one empty
// line, because the loop runs once with paragraph equal to the size.
std::vector<Line> BreakLines(FontAtlas& atlas, const std::u32string& text, const TextStyle& style, float scale,
                             float maxWidth) {
  std::vector<Line> lines;
  size_t paragraph = 0;
  while (paragraph <= text.size()) {
    size_t stop = text.find(U'\n', paragraph);
    if (stop == std::u32string::npos) stop = text.size();
    size_t lineBegin = paragraph;
    if (!style.wrap) {
      lines.push_back({lineBegin, stop, RangeWidth(atlas, text, lineBegin, stop, style.fontStyle, scale)});
    } else {
      // Greedy: take words while they fit; the spaces at a break belong to no line.
      size_t lineEnd = lineBegin;
      size_t i = lineBegin;
      while (i < stop) {
        size_t wordStart = i;
        while (wordStart < stop && text[wordStart] == U' ') ++wordStart;
        if (wordStart == stop) break;  // trailing spaces
        size_t wordEnd = wordStart;
        while (wordEnd < stop && text[wordEnd] != U' ') ++wordEnd;
        // The first word of a line is taken without a width test, which keeps an overlong word
        // whole and the loop moving. If four characters fit, "aa bb" ends its first line at index
        // 2 and restarts at index 3.
        if (lineEnd > lineBegin && RangeWidth(atlas, text, lineBegin, wordEnd, style.fontStyle, scale) > maxWidth) {
          lines.push_back({lineBegin, lineEnd, RangeWidth(atlas, text, lineBegin, lineEnd, style.fontStyle, scale)});
          lineBegin = lineEnd = i = wordStart;
          continue;
        }
        lineEnd = i = wordEnd;
      }
      lines.push_back({lineBegin, lineEnd, RangeWidth(atlas, text, lineBegin, lineEnd, style.fontStyle, scale)});
    }
    // A final newline leaves paragraph equal to the size, so one more empty line follows;
    // otherwise the last step passes the size and ends the loop.
    paragraph = stop + 1;
  }
  return lines;
}

}  // namespace

TextLayout LayoutText(FontAtlas& atlas, std::string_view utf8, glm::vec4 rect, const TextStyle& style) {
  TextLayout layout;
  const std::u32string text = DecodeUtf8(utf8);
  const float scale = style.fontSize / FontAtlas::kBaseSize;
  const FontMetrics m = atlas.Metrics(style.fontStyle);
  const std::vector<Line> lines = BreakLines(atlas, text, style, scale, rect.z);
  const float lineHeight = m.LineHeight() * scale * style.lineSpacing;
  const float ascent = m.ascent * scale;
  // lineHeight counts only between lines, so lineSpacing does not change the height of a single
  // line; three lines take two steps plus ascent minus descent.
  const float blockHeight = lines.empty() ? 0.f : (lines.size() - 1) * lineHeight + (m.ascent - m.descent) * scale;

  float top = rect.y + rect.w;
  // A block of 40 in a rect from 0 to 100 gets its top at 70, leaving 30 above and below.
  if (style.alignV == TextAlignV::Middle) top = rect.y + (rect.w + blockHeight) * 0.5f;
  if (style.alignV == TextAlignV::Bottom) top = rect.y + blockHeight;

  layout.lineCount = static_cast<int>(lines.size());
  layout.size.y = blockHeight;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    layout.size.x = std::max(layout.size.x, line.width);
    float x = rect.x;
    if (style.alignH == TextAlignH::Center) x = rect.x + (rect.z - line.width) * 0.5f;
    if (style.alignH == TextAlignH::Right) x = rect.x + rect.z - line.width;
    const float baseline = top - ascent - li * lineHeight;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = atlas.GetGlyph(style.fontStyle, text[i]);
      // Glyphs without width give no quad, but the pen still moves past them.
      if (g && g->size.x > 0.f) {
        GlyphQuad q;
        q.min = {x + g->offset.x * scale, baseline + g->offset.y * scale};
        q.max = q.min + g->size * scale;
        q.uv = g->uv;
        layout.quads.push_back(q);
      }
      x += Advance(atlas, style.fontStyle, text[i], i + 1 < line.end ? text[i + 1] : 0, scale);
    }
  }
  return layout;
}

glm::vec2 MeasureText(FontAtlas& atlas, std::string_view utf8, const TextStyle& style, float maxWidth) {
  TextStyle measured = style;
  measured.alignH = TextAlignH::Left;  // alignment inside an unbounded width means nothing
  measured.alignV = TextAlignV::Top;
  return LayoutText(atlas, utf8, {0.f, 0.f, maxWidth, 0.f}, measured).size;
}

}  // namespace Engine
