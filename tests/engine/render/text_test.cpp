// UTF-8 decoding, glyph baking and text layout with the system font.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/font_system.h"
#include "engine/render/text_layout.h"
#include "engine/render/utf8.h"
#include "engine/ui/layout_system.h"

namespace Engine {
namespace {

// Follows text from bytes to placed glyphs: decoding UTF-8 into code points, baking glyphs into an
// atlas, and laying them out as quads in a rectangle. The decoding cases need no font; the layout
// tests do, and are skipped where the default fonts cannot be loaded. Expected sizes are mostly
// measured from the font and compared with each other, not written down as numbers. The last test
// checks that the font system replaces the UI's own estimate of text size.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, DecodesOrReplacesEachBrokenSequenceOnce) {
  EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected);
}

// A broken sequence costs one replacement character however many bytes it has: the two overlong
// bytes and the three surrogate bytes each give a single U+FFFD. The stray byte's string is
// written in two pieces because a following b would be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    ::testing::Values(Utf8Case{"ascii", "Lap 1/3", U"Lap 1/3"}, Utf8Case{"cyrillic", "Круг", U"Круг"},
                      Utf8Case{"numeroSign", "№5", U"\u21165"},
                      Utf8Case{"fourBytes", "\xF0\x9F\x8F\x81", U"\U0001F3C1"},
                      Utf8Case{"strayContinuation",
                               "a\x80"
                               "b",
                               U"a\uFFFDb"},
                      Utf8Case{"truncatedAtEnd", "ab\xD0", U"ab\uFFFD"},
                      // A lead byte cut short by an ASCII byte: the ASCII byte survives.
                      Utf8Case{"cutShort", "\xE2\x84Z", U"\uFFFDZ"}, Utf8Case{"overlong", "\xC0\xAF", U"\uFFFD"},
                      Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD"}, Utf8Case{"invalidLead", "\xFF!", U"\uFFFD!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, EncodeRoundTripsEveryPlane) {
  // These take one, two, three and four bytes in turn, so each sequence length is covered.
  for (char32_t cp : {U'A', U'\u00E9', U'\u2116', U'\U0001F3C1'})
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(cp)), std::u32string(1, cp));
  // A lone surrogate has no valid UTF-8 form, so the replacement character is encoded in its
  // place.
  EXPECT_EQ(EncodeUtf8(0xD800), EncodeUtf8(kReplacementCharacter));
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the tests can take loaded fonts
    // for granted.
    if (!atlas.LoadDefaultFonts()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  }
  TextStyle Style(float size, TextAlignH h = TextAlignH::Left, TextAlignV v = TextAlignV::Top) {
    TextStyle s;
    s.fontSize = size;
    s.alignH = h;
    s.alignV = v;
    return s;
  }
  FontAtlas atlas;
};

TEST_F(TextLayoutTest, GlyphsOfLatinCyrillicAndTheNumeroSignAreBakedOnce) {
  const Glyph* a = atlas.GetGlyph(FontStyle::Regular, U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->size.x, 0.f);
  EXPECT_GT(a->advance, 0.f);
  for (char32_t c : {U'Ж', U'№', U'я'}) {
    const Glyph* g = atlas.GetGlyph(FontStyle::Bold, c);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->size.x, 0.f) << static_cast<uint32_t>(c);
  }
  const size_t count = atlas.GlyphCount();
  const uint64_t version = atlas.Version();
  // The same address as before the bold glyphs were baked: a glyph pointer has to survive later
  // additions. The unchanged count and version show that nothing was baked again.
  EXPECT_EQ(atlas.GetGlyph(FontStyle::Regular, U'A'), a);
  EXPECT_EQ(atlas.GlyphCount(), count);
  EXPECT_EQ(atlas.Version(), version);
  // A space has an advance but nothing to draw.
  const Glyph* space = atlas.GetGlyph(FontStyle::Regular, U' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->size, glm::vec2(0.f));
  EXPECT_GT(space->advance, 0.f);
}

TEST_F(TextLayoutTest, SizeScalesWithTheFontSizeAndBoldIsWider) {
  glm::vec2 small = MeasureText(atlas, "Race 1/3", Style(20.f));
  glm::vec2 big = MeasureText(atlas, "Race 1/3", Style(40.f));
  // Doubling the font size doubles both extents; half a pixel is allowed for rounding.
  EXPECT_NEAR(big.x, small.x * 2.f, 0.5f);
  EXPECT_NEAR(big.y, small.y * 2.f, 0.5f);
  TextStyle bold = Style(20.f);
  bold.fontStyle = FontStyle::Bold;
  EXPECT_GT(MeasureText(atlas, "Race 1/3", bold).x, small.x);
}

TEST_F(TextLayoutTest, WrapsAtSpacesToFitTheWidthAndBreaksAtNewlines) {
  const float oneWord = MeasureText(atlas, "speed", Style(20.f)).x;
  // The limit comes from a measured word, so it suits whatever the font's widths are. Two words
  // and a space fit into 2.2 words, three do not, hence two lines.
  TextLayout wrapped = LayoutText(atlas, "speed speed speed", {0, 0, oneWord * 2.2f, 500}, Style(20.f));
  EXPECT_EQ(wrapped.lineCount, 2);
  EXPECT_LE(wrapped.size.x, oneWord * 2.2f);
  TextLayout lines = LayoutText(atlas, "a\nb\n\nc", {0, 0, 1000, 500}, Style(20.f));
  // The empty line between the two newlines counts, giving a, b, nothing and c; only the three
  // letters produce quads.
  EXPECT_EQ(lines.lineCount, 4);
  EXPECT_EQ(lines.quads.size(), 3u);
  // A word wider than the rect stays whole on its line.
  TextLayout narrow = LayoutText(atlas, "speed", {0, 0, 5, 500}, Style(20.f));
  EXPECT_EQ(narrow.lineCount, 1);
  TextStyle noWrap = Style(20.f);
  noWrap.wrap = false;
  EXPECT_EQ(LayoutText(atlas, "speed speed speed", {0, 0, 10, 500}, noWrap).lineCount, 1);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheRect) {
  // Given as x, y, width, height with Y upwards: the right edge is 100 + 400 = 500, the top 200 +
  // 300 = 500 and the centre (300, 350).
  const glm::vec4 rect(100, 200, 400, 300);
  auto bounds = [&](TextAlignH h, TextAlignV v) {
    TextLayout l = LayoutText(atlas, "Mm", rect, Style(30.f, h, v));
    glm::vec2 lo(1e9f), hi(-1e9f);
    // Starting from extremes beyond any quad lets the first one set both corners.
    for (const auto& q : l.quads) lo = glm::min(lo, q.min), hi = glm::max(hi, q.max);
    return std::pair{lo, hi};
  };
  auto [lo, hi] = bounds(TextAlignH::Left, TextAlignV::Top);
  EXPECT_NEAR(lo.x, 100.f, 6.f);  // the distance-field padding sits around the ink
  EXPECT_NEAR(hi.y, 500.f, 12.f);
  auto [clo, chi] = bounds(TextAlignH::Center, TextAlignV::Middle);
  EXPECT_NEAR((clo.x + chi.x) * 0.5f, 300.f, 3.f);
  EXPECT_NEAR((clo.y + chi.y) * 0.5f, 350.f, 8.f);
  auto [rlo, rhi] = bounds(TextAlignH::Right, TextAlignV::Bottom);
  EXPECT_NEAR(rhi.x, 500.f, 6.f);
  EXPECT_NEAR(rlo.y, 200.f, 12.f);
}

TEST(FontSystemTest, InstallsItsMetricsAsTheUiTextMeasure) {
  World world;
  // Has to be measured before the font system is first requested, because that request puts the
  // real metrics in place.
  const glm::vec2 estimate = world.System<Ui::LayoutSystem>().MeasureText("WWWW", 40.f, false);
  FontSystem& fonts = world.System<FontSystem>();
  if (!fonts.HasFonts()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  TextStyle style;
  style.fontSize = 40.f;
  // Keeps the text on one line, so the direct measurement matches the one taken through the layout
  // system.
  style.wrap = false;
  const glm::vec2 measured = world.System<Ui::LayoutSystem>().MeasureText("WWWW", 40.f, false);
  EXPECT_EQ(measured, MeasureText(fonts.Atlas(), "WWWW", style));
  EXPECT_NE(measured, estimate);
  // The last argument asks for bold, which has to reach the font as well and give a wider result.
  EXPECT_GT(world.System<Ui::LayoutSystem>().MeasureText("WWWW", 40.f, true).x, measured.x);
}

}  // namespace
}  // namespace Engine
