/*
 * Draws a set of named white shapes and packs them, with any sprites added later, into one RGBA
 * image, keeping a uv rectangle for each. A shape is a yes-or-no function over the unit square,
 * which DrawShapeRows samples into alpha. The drawn built-ins live in one process-wide store
 * behind a mutex: DrawNextBuiltInAhead can fill it piece by piece, and the SpriteAtlas constructor
 * draws whatever is left and copies from it. Each add finds room through Place before its pixels
 * are copied; Find resolves names and aliases.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Engine {
namespace {

constexpr int kPadding = 2;  // empty texels around each sprite so bilinear sampling never bleeds
// Samples per texel side: 4 gives 16 samples a texel, so alpha has 17 possible levels. The drawing
// cost grows with its square.
constexpr int kSupersample = 4;

// Signed distance to the outline of a rectangle centred on the origin: negative inside, zero on
// the edge, positive outside. For half sides of 32 and radius 16, the point (32, 32) gives qx = qy
// = 16, so hypot is about 22.6 and the result about 6.6: the square's corner lies outside the
// rounded one.
float RoundedRectDistance(float x, float y, float halfW, float halfH, float radius) {
  float qx = std::abs(x) - halfW + radius, qy = std::abs(y) - halfH + radius;
  float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

// Point-in-polygon by the even-odd rule.
bool InsidePolygon(const std::vector<glm::vec2>& poly, float x, float y) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const glm::vec2 &a = poly[i], &b = poly[j];
    // An edge counts only when its ends lie on different sides of y, which also rules out
    // horizontal edges and so a division by zero. Each crossing to the right of the point flips
    // the answer.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// One built-in sprite: a shape drawn by supersampling, or pixels drawn by hand.
struct BuiltInSprite {
  std::string name;
  glm::ivec2 size{0};
  SpriteAtlas::Shape shape;                         // empty when drawn by pixels
  std::vector<uint8_t> (*pixels)(glm::ivec2 size);  // when there is no shape
  glm::vec4 border{0.f};
};

// Coverage of the shape in rows [rowBegin, rowEnd) of rgba (size.x * size.y RGBA texels),
// antialiased by kSupersample x kSupersample samples a texel.
void DrawShapeRows(glm::ivec2 size, const SpriteAtlas::Shape& shape, int rowBegin, int rowEnd,
                   std::vector<uint8_t>& rgba) {
  for (int y = rowBegin; y < rowEnd; ++y)
    for (int x = 0; x < size.x; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSupersample; ++sy)
        for (int sx = 0; sx < kSupersample; ++sx)
          hits += shape((x + (sx + 0.5f) / kSupersample) / size.x, (y + (sy + 0.5f) / kSupersample) / size.y) ? 1 : 0;
      // Only alpha is written; the caller must have filled the colour channels. With 8 of 16
      // samples inside, alpha is 8 * 255 / 16 = 127.
      rgba[(static_cast<size_t>(y) * size.x + x) * 4 + 3] =
          static_cast<uint8_t>(hits * 255 / (kSupersample * kSupersample));
    }
}

std::vector<uint8_t> DrawShape(glm::ivec2 size, const SpriteAtlas::Shape& shape) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * size.y * 4, 255);
  DrawShapeRows(size, shape, 0, size.y, rgba);
  return rgba;
}

// The soft circle fades out towards its rim (particles).
std::vector<uint8_t> DrawSoftCircle(glm::ivec2 size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * size.y * 4, 255);
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      // Distance from the centre, scaled so that the middle of each side is at 1. Squaring the
      // falloff softens the rim: halfway out a is 0.5 and alpha 64. The corners lie beyond 1 and
      // are clamped to clear.
      float d = std::hypot((x + 0.5f) / size.x - 0.5f, (y + 0.5f) / size.y - 0.5f) * 2.f;
      float a = std::clamp(1.f - d, 0.f, 1.f);
      rgba[(static_cast<size_t>(y) * size.x + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * a * 255.f));
    }
  return rgba;
}

// The built-in sprites, in atlas order.
std::vector<BuiltInSprite> MakeBuiltInSprites() {
  std::vector<BuiltInSprite> list;
  auto AddSprite = [&list](std::string name, glm::ivec2 size, SpriteAtlas::Shape shape,
                           glm::vec4 border = glm::vec4(0.f)) {
    list.push_back({std::move(name), size, std::move(shape), nullptr, border});
  };

  AddSprite("White", {8, 8}, [](float, float) { return true; });
  // 64 px with a 16 px corner radius; the 20 px border holds the whole corner curve.
  AddSprite(
      "RoundedRect", {64, 64},
      [](float x, float y) { return RoundedRectDistance(x * 64 - 32, y * 64 - 32, 32, 32, 16) <= 0.f; },
      glm::vec4(20.f));
  // The radius is half the height, so both ends are half circles.
  AddSprite(
      "Pill", {64, 32},
      [](float x, float y) { return RoundedRectDistance(x * 64 - 32, y * 32 - 16, 32, 16, 16) <= 0.f; },
      glm::vec4(16.f, 15.f, 16.f, 15.f));
  AddSprite("Circle", {64, 64}, [](float x, float y) { return std::hypot(x - 0.5f, y - 0.5f) <= 0.5f; });
  AddSprite("Ring", {64, 64}, [](float x, float y) {
    float d = std::hypot(x - 0.5f, y - 0.5f);
    return d <= 0.5f && d >= 0.38f;
  });
  // The yes-or-no shapes cannot express a gradual fade, so this sprite has no shape and brings its
  // own pixel function.
  list.push_back({"SoftCircle", {64, 64}, nullptr, DrawSoftCircle});
  AddSprite("Arrow", {64, 64}, [](float x, float y) {
    static const std::vector<glm::vec2> poly = {{0.06f, 0.38f}, {0.55f, 0.38f}, {0.55f, 0.14f}, {0.96f, 0.5f},
                                                {0.55f, 0.86f}, {0.55f, 0.62f}, {0.06f, 0.62f}};
    return InsidePolygon(poly, x, y);
  });
  AddSprite("Chevron", {64, 64}, [](float x, float y) {
    static const std::vector<glm::vec2> poly = {{0.2f, 0.06f},  {0.48f, 0.06f}, {0.86f, 0.5f},
                                                {0.48f, 0.94f}, {0.2f, 0.94f},  {0.58f, 0.5f}};
    return InsidePolygon(poly, x, y);
  });
  AddSprite("Check", {64, 64}, [](float x, float y) {
    static const std::vector<glm::vec2> poly = {{0.08f, 0.52f}, {0.22f, 0.66f}, {0.4f, 0.46f},
                                                {0.8f, 0.9f},   {0.94f, 0.76f}, {0.4f, 0.18f}};
    return InsidePolygon(poly, x, y);
  });
  AddSprite("Star", {64, 64}, [](float x, float y) {
    // Built once, on the first sample, then reused. Ten points alternate between radius 0.5 and
    // 0.2 in steps of 36 degrees, starting with an outer point at (0.5, 0.98).
    static const std::vector<glm::vec2> poly = [] {
      std::vector<glm::vec2> p;
      for (int i = 0; i < 10; ++i) {
        float a = 3.14159265f * 0.5f + i * 3.14159265f / 5.f;
        float r = i % 2 == 0 ? 0.5f : 0.2f;
        p.push_back({0.5f + r * std::cos(a), 0.48f + r * std::sin(a)});
      }
      return p;
    }();
    return InsidePolygon(poly, x, y);
  });
  AddSprite("Triangle", {64, 64}, [](float x, float y) {
    static const std::vector<glm::vec2> poly = {{0.06f, 0.1f}, {0.94f, 0.1f}, {0.5f, 0.92f}};
    return InsidePolygon(poly, x, y);
  });
  // Larger pictures for the game's screens (rewards, hints); each a white shape to be tinted.
  const glm::ivec2 size{128, 128};
  auto inCircle = [](float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) <= r; };
  AddSprite("Wheel", size, [](float x, float y) {
    const float d = std::hypot(x - 0.5f, y - 0.5f);
    if (d > 0.5f) return false;
    if (d >= 0.34f || d <= 0.11f) return true;  // the tyre and the hub
    // Five spokes between hub and tyre.
    const float angle = std::atan2(y - 0.5f, x - 0.5f);
    for (int i = 0; i < 5; ++i) {
      float a = angle - 6.2831853f * i / 5.f;
      // |sin(a)| * d is the distance from the spoke's centre line, so a spoke is 0.07 wide, about
      // 9 texels of 128. The cosine test keeps only the half of the line on the spoke's own side;
      // without it there would be ten spokes.
      if (std::abs(std::sin(a)) * d <= 0.035f && std::cos(a) > 0.f) return true;
    }
    return false;
  });
  AddSprite("Bolt", size, [](float x, float y) {
    static const std::vector<glm::vec2> poly = {{0.58f, 0.98f}, {0.2f, 0.46f}, {0.46f, 0.46f},
                                                {0.36f, 0.02f}, {0.8f, 0.58f}, {0.54f, 0.58f}};
    return InsidePolygon(poly, x, y);
  });
  AddSprite("Helmet", size, [inCircle](float x, float y) {
    const bool shell = inCircle(x, y, 0.5f, 0.5f, 0.44f) && y >= 0.16f;
    // The cut-out reaches x = 1.04, past the shell's edge at 0.94, so the visor is open at the
    // side.
    const bool visor = RoundedRectDistance(x - 0.78f, y - 0.5f, 0.26f, 0.1f, 0.06f) <= 0.f;
    return shell && !visor;
  });
  AddSprite("Flag", size, [](float x, float y) {
    if (x >= 0.08f && x <= 0.15f && y >= 0.03f && y <= 0.97f) return true;  // the pole
    if (x < 0.15f || x > 0.95f || y < 0.42f || y > 0.95f) return false;
    // The cloth is a grid of 5 by 3 squares. The point (0.4, 0.5) falls in column 1, row 0, an odd
    // sum, and is not near an edge, so it stays clear.
    const int cx = static_cast<int>((x - 0.15f) / 0.8f * 5.f);
    const int cy = static_cast<int>((y - 0.42f) / 0.53f * 3.f);
    // Chequered: opaque squares and thin outlined ones, so the tint shows the pattern.
    const float fx = (x - 0.15f) / 0.8f * 5.f - cx, fy = (y - 0.42f) / 0.53f * 3.f - cy;
    const bool edge = fx < 0.12f || fx > 0.88f || fy < 0.12f || fy > 0.88f;
    return (cx + cy) % 2 == 0 || edge;
  });
  AddSprite("Trophy", size, [inCircle](float x, float y) {
    // The lower half of an ellipse centred on the flat rim at y = 0.92; its lowest point is at
    // 0.42.
    const bool bowl =
        y >= 0.42f && y <= 0.92f && std::pow((x - 0.5f) / 0.3f, 2.f) + std::pow((y - 0.92f) / 0.5f, 2.f) <= 1.f;
    // abs() mirrors one ring to both sides of the cup.
    const float handle = std::hypot((std::abs(x - 0.5f) - 0.3f) / 1.f, y - 0.73f);
    const bool handles = handle <= 0.13f && handle >= 0.07f && std::abs(x - 0.5f) >= 0.26f;
    // The stem runs up to 0.45, into the bowl, because the ellipse narrows to a point at 0.42 and
    // would otherwise barely touch it.
    const bool stem = std::abs(x - 0.5f) <= 0.06f && y >= 0.2f && y <= 0.45f;
    const bool base = std::abs(x - 0.5f) <= 0.22f && y >= 0.06f && y <= 0.2f;
    const bool star = inCircle(x, y, 0.5f, 0.7f, 0.07f);
    return (bowl && !star) || handles || stem || base;
  });
  AddSprite("CarSide", size, [inCircle](float x, float y) {
    const bool body = RoundedRectDistance(x - 0.5f, y - 0.4f, 0.46f, 0.12f, 0.08f) <= 0.f;
    static const std::vector<glm::vec2> cabin = {{0.26f, 0.5f}, {0.36f, 0.7f}, {0.66f, 0.7f}, {0.78f, 0.5f}};
    static const std::vector<glm::vec2> window = {{0.34f, 0.52f}, {0.4f, 0.65f}, {0.63f, 0.65f}, {0.71f, 0.52f}};
    const bool cab = InsidePolygon(cabin, x, y) && !InsidePolygon(window, x, y);
    auto wheel = [&](float cx) {
      const float d = std::hypot(x - cx, y - 0.27f);
      return d <= 0.12f && (d >= 0.08f || d <= 0.04f);
    };
    // The holes are a little larger than the wheels, 0.14 against 0.12, which leaves a clear gap
    // around each tyre. They are cut from the body before the wheels are added, or they would
    // erase the wheels too.
    const bool wheelHole = inCircle(x, y, 0.27f, 0.27f, 0.14f) || inCircle(x, y, 0.73f, 0.27f, 0.14f);
    return ((body || cab) && !wheelHole) || wheel(0.27f) || wheel(0.73f);
  });
  return list;
}

// Built on first use and constant afterwards, so an index into this list can also serve as the
// index into DrawnBuiltIns.
const std::vector<BuiltInSprite>& BuiltInSprites() {
  static const std::vector<BuiltInSprite> sprites = MakeBuiltInSprites();
  return sprites;
}

// The built-in sprites' pixels, drawn once in a process: every atlas copies them from here.
struct DrawnBuiltIns {
  // Guards pixels and rows; held by the constructor and by DrawNextBuiltInAhead while they draw.
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> pixels;  // by index in BuiltInSprites()
  std::vector<int> rows;                     // how many rows of each are drawn
};

DrawnBuiltIns& Drawn() {
  static DrawnBuiltIns drawn;
  return drawn;
}

// Draws up to this many more rows of the built-in sprite (a hand-drawn one all at once); the
// caller holds the lock. false when it was drawn already.
bool DrawBuiltInRows(DrawnBuiltIns& drawn, size_t index, int maxRows) {
  // The first call sizes both lists to match BuiltInSprites().
  if (drawn.pixels.empty()) {
    drawn.pixels.resize(BuiltInSprites().size());
    drawn.rows.assign(BuiltInSprites().size(), 0);
  }
  const BuiltInSprite& sprite = BuiltInSprites()[index];
  int& rows = drawn.rows[index];
  if (rows >= sprite.size.y) return false;
  std::vector<uint8_t>& pixels = drawn.pixels[index];
  if (!sprite.shape) {
    pixels = sprite.pixels(sprite.size);
    rows = sprite.size.y;
    return true;
  }
  // Rows not drawn yet are opaque white, so the pixels are fit for use only once rows has reached
  // the sprite's height.
  if (pixels.empty()) pixels.assign(static_cast<size_t>(sprite.size.x) * sprite.size.y * 4, 255);
  // A 128-row sprite with maxRows 64 is drawn as rows 0 to 63, then 64 to 127; a third call
  // returns false.
  const int end = std::min(sprite.size.y, rows + maxRows);
  DrawShapeRows(sprite.size, sprite.shape, rows, end, pixels);
  rows = end;
  return true;
}

// The built-in sprite's pixels, the rows not drawn yet drawn now; the caller holds the lock.
const std::vector<uint8_t>& DrawBuiltIn(DrawnBuiltIns& drawn, size_t index) {
  DrawBuiltInRows(drawn, index, BuiltInSprites()[index].size.y);
  return drawn.pixels[index];
}

}  // namespace

// The atlas starts out fully transparent. The lock is held until all built-ins are copied, since
// DrawBuiltIn returns a reference into the shared store.
SpriteAtlas::SpriteAtlas() : pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {
  DrawnBuiltIns& drawn = Drawn();
  const std::lock_guard lock(drawn.mutex);
  const std::vector<BuiltInSprite>& builtIns = BuiltInSprites();
  for (size_t i = 0; i < builtIns.size(); ++i)
    AddSpritePixels(builtIns[i].name, builtIns[i].size, DrawBuiltIn(drawn, i), builtIns[i].border);
  AddAlias("UISprite", "RoundedRect");
  AddAlias("Background", "RoundedRect");
  AddAlias("Panel", "RoundedRect");
  AddAlias("Bar", "Pill");
  AddAlias("Knob", "Circle");
  AddAlias("Particle", "SoftCircle");
}

// Does one piece of work per call and returns true, or false when nothing is left. Started from
// nothing, the eleven smaller sprites take one call each and the six of 128 rows two each, so the
// 24th call is the first to return false.
bool SpriteAtlas::DrawNextBuiltInAhead() {
  // Half of a 128 px picture: about 8 ms in a desktop browser.
  constexpr int kRowsAhead = 64;
  DrawnBuiltIns& drawn = Drawn();
  const std::lock_guard lock(drawn.mutex);
  for (size_t i = 0; i < BuiltInSprites().size(); ++i)
    if (DrawBuiltInRows(drawn, i, kRowsAhead)) return true;
  return false;
}

// Real sprites are searched before aliases, so a sprite wins over an alias of the same name. An
// alias may point to another alias, but the chain must not loop back on itself. An unknown name,
// or an alias whose target is unknown, gives null.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
  for (const auto& s : sprites_)
    if (s.name == name) return &s;
  for (const auto& [alias, target] : aliases_)
    if (alias == name) return Find(target);
  return nullptr;
}

// Lists sprites in the order they were added; aliases are left out.
std::vector<std::string> SpriteAtlas::Names() const {
  std::vector<std::string> out;
  for (const auto& s : sprites_) out.push_back(s.name);
  return out;
}

// Stores the target by name without checking it; Find looks it up on each call, so the target may
// also be added later.
void SpriteAtlas::AddAlias(std::string alias, std::string_view target) {
  aliases_.emplace_back(std::move(alias), std::string(target));
}

// Fills the atlas in shelves, left to right, each as tall as its tallest cell. A 64 x 64 sprite
// takes a 68 x 68 cell, and its origin lies 2 texels in from the cell's corner. origin is set only
// on success.
bool SpriteAtlas::Place(glm::ivec2 size, glm::ivec2& origin) {
  const glm::ivec2 cell = size + 2 * kPadding;
  if (cell.x > width_) return false;
  if (cursor_.x + cell.x > width_) {
    cursor_ = {0, cursor_.y + shelfHeight_};
    shelfHeight_ = 0;
  }
  if (cursor_.y + cell.y > height_) return false;
  origin = cursor_ + kPadding;
  cursor_.x += cell.x;
  shelfHeight_ = std::max(shelfHeight_, cell.y);
  return true;
}

bool SpriteAtlas::AddSprite(std::string name, glm::ivec2 size, const Shape& shape, glm::vec4 border) {
  return AddSpritePixels(std::move(name), size, DrawShape(size, shape), border);
}

bool SpriteAtlas::AddSpritePixels(std::string name, glm::ivec2 size, const std::vector<uint8_t>& rgba,
                                  glm::vec4 border) {
  // Checked before Place, so a refused sprite takes up no room. A name that already resolves, even
  // through an alias, is refused.
  if (Find(name) || size.x <= 0 || size.y <= 0 || rgba.size() < static_cast<size_t>(size.x) * size.y * 4) return false;
  glm::ivec2 origin;
  if (!Place(size, origin)) return false;
  // Copy, repeating the edge texels into the padding so filtering at the edge sees the edge.
  for (int y = -kPadding; y < size.y + kPadding; ++y)
    for (int x = -kPadding; x < size.x + kPadding; ++x) {
      // Clamping maps the padding to the nearest edge texel: x = -2 and x = -1 both read column 0.
      int sx = std::clamp(x, 0, size.x - 1), sy = std::clamp(y, 0, size.y - 1);
      const uint8_t* src = &rgba[(static_cast<size_t>(sy) * size.x + sx) * 4];
      uint8_t* dst = &pixels_[(static_cast<size_t>(origin.y + y) * width_ + origin.x + x) * 4];
      std::copy(src, src + 4, dst);
    }
  Sprite s;
  s.name = std::move(name);
  s.pixelSize = glm::vec2(size);
  s.border = border;
  // The uv rectangle covers the sprite without its padding, lower bounds first and then upper.
  s.uv = {float(origin.x) / width_, float(origin.y) / height_, float(origin.x + size.x) / width_,
          float(origin.y + size.y) / height_};
  sprites_.push_back(std::move(s));
  // Reached only when a sprite was really added; a refused one leaves the version as it was, and
  // so does AddAlias, which changes no pixels.
  ++version_;
  return true;
}

}  // namespace Engine
