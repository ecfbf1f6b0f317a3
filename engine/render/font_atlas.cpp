/*
 * Loads TrueType faces through stb_truetype and packs signed distance field glyphs into one square
 * image as they are first asked for. GetGlyph resolves the style to a loaded face, looks in the
 * glyph cache, and on a miss has Bake render, place and cache the glyph. Glyphs fill rows from
 * left to right, and each new row starts below the tallest glyph of the one before.
 */
#include "engine/render/font_atlas.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace Engine {

// stbtt_fontinfo keeps a pointer into the font bytes, so data must stay unchanged for as long as
// info is used.
struct FontAtlas::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1.f;  // font units to base-size pixels
  FontMetrics metrics;
};

FontAtlas::FontAtlas(int size) : size_(std::max(64, size)), pixels_(static_cast<size_t>(size_) * size_, 0) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::LoadFont(FontStyle style, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  auto face = std::make_unique<Face>();
  face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (face->data.empty()) return false;
  int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  // Failures return before faces_ is touched, so an earlier face of this style stays in use.
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return false;
  face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBaseSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  face->metrics = {ascent * face->scale, descent * face->scale, gap * face->scale};
  // Pointers to this style's cached glyphs die with the erase below, while their atlas pixels stay
  // occupied.
  faces_[static_cast<int>(style)] = std::move(face);
  // Glyphs baked from a replaced face would be stale.
  for (auto it = glyphs_.begin(); it != glyphs_.end();)
    it = (it->first >> 32) == static_cast<uint64_t>(style) ? glyphs_.erase(it) : std::next(it);
  return true;
}

bool FontAtlas::LoadDefaultFonts() {
  const char* regular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/fonts/DejaVuSans.ttf"};
  const char* bold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/fonts/DejaVuSans-Bold.ttf"};
  for (const char* p : regular)
    if (LoadFont(FontStyle::Regular, p)) break;
  for (const char* p : bold)
    if (LoadFont(FontStyle::Bold, p)) break;
  // Regular alone decides success, since FaceFor falls back to face 0 when bold is missing.
  return HasFont(FontStyle::Regular);
}

const FontAtlas::Face* FontAtlas::FaceFor(FontStyle style) const {
  const Face* f = faces_[static_cast<int>(style)].get();
  return f ? f : faces_[0].get();
}

bool FontAtlas::HasFont(FontStyle style) const { return FaceFor(style) != nullptr; }

size_t FontAtlas::GlyphCount() const { return glyphs_.size(); }

FontMetrics FontAtlas::Metrics(FontStyle style) const {
  const Face* f = FaceFor(style);
  if (f) return f->metrics;
  // Without a font, metrics of a typical sans face keep layout code sane.
  return {kBaseSize * 0.93f, -kBaseSize * 0.24f, 0.f};
}

float FontAtlas::Kerning(FontStyle style, char32_t left, char32_t right) const {
  const Face* f = FaceFor(style);
  if (!f) return 0.f;
  return stbtt_GetCodepointKernAdvance(&f->info, static_cast<int>(left), static_cast<int>(right)) * f->scale;
}

const Glyph* FontAtlas::GetGlyph(FontStyle style, char32_t codepoint) {
  const Face* face = FaceFor(style);
  if (!face) return nullptr;
  // Keys use the face actually found, so bold text without a bold face shares the regular glyphs.
  // Face 1 and 'A' (0x41) give key 0x100000041.
  int faceIndex = face == faces_[1].get() ? 1 : 0;
  uint64_t key = (static_cast<uint64_t>(faceIndex) << 32) | codepoint;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  // The test against '?' ends the recursion when the font lacks that glyph too; the font's glyph 0
  // is then baked.
  if (stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint)) == 0 && codepoint != U'?')
    return GetGlyph(style, U'?');
  return Bake(*face, faceIndex, codepoint);
}

const Glyph* FontAtlas::Bake(const Face& face, int faceIndex, char32_t codepoint) {
  const stbtt_fontinfo* info = &face.info;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(info, static_cast<int>(codepoint), &advance, &bearing);
  Glyph g;
  g.advance = advance * face.scale;

  int w = 0, h = 0, xoff = 0, yoff = 0;
  // The outline sits at value 128, and the field falls to 0 at kSdfPadding pixels outside it.
  unsigned char* field = stbtt_GetCodepointSDF(info, face.scale, static_cast<int>(codepoint), kSdfPadding, 128,
                                               128.f / kSdfPadding, &w, &h, &xoff, &yoff);
  // A blank such as a space has no field; it takes no atlas room but is still cached for its
  // advance.
  if (field && w > 0 && h > 0) {
    // In a 64-pixel atlas, x = 50 and w = 20 give 71 > 64, so the glyph moves to a new row.
    if (cursor_.x + w + 1 > size_) {
      cursor_ = {1, cursor_.y + shelfHeight_ + 1};
      shelfHeight_ = 0;
    }
    if (cursor_.y + h + 1 > size_) {
      stbtt_FreeSDF(field, nullptr);
      if (!fullWarned_) std::fprintf(stderr, "[WARN] Render: the font atlas is full; further glyphs are not drawn\n");
      fullWarned_ = true;
      return nullptr;
    }
    // The field comes top row first; the atlas keeps that order, so the glyph's top edge
    // sits at the smaller v.
    for (int y = 0; y < h; ++y)
      std::copy(field + y * w, field + (y + 1) * w, &pixels_[static_cast<size_t>(cursor_.y + y) * size_ + cursor_.x]);
    g.size = {float(w), float(h)};
    // stb measures y downwards from the baseline, the offset upwards: yoff -20 and h 25 give -5, a
    // bottom edge 5 pixels below the baseline.
    g.offset = {float(xoff), float(-(yoff + h))};
    g.uv = {float(cursor_.x) / size_, float(cursor_.y + h) / size_, float(cursor_.x + w) / size_,
            float(cursor_.y) / size_};
    cursor_.x += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    ++version_;
  }
  if (field) stbtt_FreeSDF(field, nullptr);
  uint64_t key = (static_cast<uint64_t>(faceIndex) << 32) | codepoint;
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace Engine
