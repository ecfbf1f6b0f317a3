#pragma once
// FontAtlas: glyphs of the UI fonts as signed distance fields in one 8-bit image.
//
// Glyphs are baked on first use (any code point the font has: Latin, Cyrillic, "№" with
// DejaVu Sans) at one base size; the distance field lets the GL back-end draw them sharp at
// any size. Metrics are in pixels of the base size: multiply by fontSize / kBaseSize.
// Headless-safe (no GL): text can be measured in tests and headless runs.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

enum class FontStyle { Regular = 0, Bold = 1 };

// One baked glyph.
struct Glyph {
  glm::vec4 uv{0.f};      // uv of the quad's bottom-left (x, y) and top-right (z, w) corners
  glm::vec2 offset{0.f};  // quad's bottom-left corner from the pen on the baseline (y up)
  glm::vec2 size{0.f};    // quad size (zero for blanks such as the space)
  float advance = 0.f;    // how far the pen moves
};

// Vertical metrics of a font at the base size.
struct FontMetrics {
  float ascent = 0.f;   // above the baseline (positive)
  float descent = 0.f;  // below the baseline (negative)
  float lineGap = 0.f;
  float LineHeight() const { return ascent - descent + lineGap; }
};

class FontAtlas {
 public:
  static constexpr float kBaseSize = 40.f;  // em size in pixels the fields are baked at
  static constexpr int kSdfPadding = 5;     // field reach around each glyph, in pixels

  explicit FontAtlas(int size = 1024);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Loads a TrueType file for a style; false (nothing changed) when it cannot be read.
  bool LoadFont(FontStyle style, const std::string& path);
  // DejaVu Sans and DejaVu Sans Bold from the system fonts or the web bundle (/fonts);
  // true when at least the regular face loaded.
  bool LoadDefaultFonts();
  // A style without its own face falls back to the regular one.
  bool HasFont(FontStyle style) const;

  // The glyph of a code point, baked on first use; a code point the font lacks gives the
  // font's "?" (or nullptr when there is no font, or the atlas is full).
  const Glyph* GetGlyph(FontStyle style, char32_t codepoint);
  // Extra advance between two code points (usually negative or zero).
  float Kerning(FontStyle style, char32_t left, char32_t right) const;
  FontMetrics Metrics(FontStyle style) const;

  int Width() const { return size_; }
  int Height() const { return size_; }
  // One byte per texel (distance field, 128 on the outline), row 0 at v = 0.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Bumped whenever new glyphs are baked.
  uint64_t Version() const { return version_; }
  size_t GlyphCount() const;

 private:
  struct Face;
  const Face* FaceFor(FontStyle style) const;
  const Glyph* Bake(const Face& face, int faceIndex, char32_t codepoint);

  int size_;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<Face> faces_[2];
  std::unordered_map<uint64_t, Glyph> glyphs_;  // key: face index << 32 | code point
  glm::ivec2 cursor_{1, 1};
  int shelfHeight_ = 0;
  bool fullWarned_ = false;
  uint64_t version_ = 1;
};

}  // namespace Engine
