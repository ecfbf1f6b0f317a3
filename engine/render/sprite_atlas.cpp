#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr int kPadding = 2;  // empty texels around each sprite so bilinear sampling never bleeds
constexpr int kSupersample = 4;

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
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

SpriteAtlas::SpriteAtlas() : pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {
  AddSprite("White", {8, 8}, [](float, float) { return true; });
  // 64 px with a 16 px corner radius; the 20 px border holds the whole corner curve.
  AddSprite("RoundedRect", {64, 64}, [](float x, float y) {
    return RoundedRectDistance(x * 64 - 32, y * 64 - 32, 32, 32, 16) <= 0.f;
  }, glm::vec4(20.f));
  AddSprite("Pill", {64, 32}, [](float x, float y) {
    return RoundedRectDistance(x * 64 - 32, y * 32 - 16, 32, 16, 16) <= 0.f;
  }, glm::vec4(16.f, 15.f, 16.f, 15.f));
  AddSprite("Circle", {64, 64}, [](float x, float y) { return std::hypot(x - 0.5f, y - 0.5f) <= 0.5f; });
  AddSprite("Ring", {64, 64}, [](float x, float y) {
    float d = std::hypot(x - 0.5f, y - 0.5f);
    return d <= 0.5f && d >= 0.38f;
  });
  // The soft circle fades out towards its rim (particles); it is drawn below by hand.
  {
    const int size = 64;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        float d = std::hypot((x + 0.5f) / size - 0.5f, (y + 0.5f) / size - 0.5f) * 2.f;
        float a = std::clamp(1.f - d, 0.f, 1.f);
        rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * a * 255.f));
      }
    AddSpritePixels("SoftCircle", {size, size}, rgba);
  }
  AddSprite("Arrow", {64, 64}, [](float x, float y) {
    static const std::vector<glm::vec2> poly = {{0.06f, 0.38f}, {0.55f, 0.38f}, {0.55f, 0.14f}, {0.96f, 0.5f},
                                                {0.55f, 0.86f}, {0.55f, 0.62f}, {0.06f, 0.62f}};
    return InsidePolygon(poly, x, y);
  });
  AddSprite("Chevron", {64, 64}, [](float x, float y) {
    static const std::vector<glm::vec2> poly = {{0.2f, 0.06f}, {0.48f, 0.06f}, {0.86f, 0.5f},
                                                {0.48f, 0.94f}, {0.2f, 0.94f}, {0.58f, 0.5f}};
    return InsidePolygon(poly, x, y);
  });
  AddSprite("Check", {64, 64}, [](float x, float y) {
    static const std::vector<glm::vec2> poly = {{0.08f, 0.52f}, {0.22f, 0.66f}, {0.4f, 0.46f},
                                                {0.8f, 0.9f}, {0.94f, 0.76f}, {0.4f, 0.18f}};
    return InsidePolygon(poly, x, y);
  });
  AddSprite("Star", {64, 64}, [](float x, float y) {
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
  AddAlias("UISprite", "RoundedRect");
  AddAlias("Background", "RoundedRect");
  AddAlias("Panel", "RoundedRect");
  AddAlias("Bar", "Pill");
  AddAlias("Knob", "Circle");
  AddAlias("Particle", "SoftCircle");
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
  for (const auto& s : sprites_)
    if (s.name == name) return &s;
  for (const auto& [alias, target] : aliases_)
    if (alias == name) return Find(target);
  return nullptr;
}

std::vector<std::string> SpriteAtlas::Names() const {
  std::vector<std::string> out;
  for (const auto& s : sprites_) out.push_back(s.name);
  return out;
}

void SpriteAtlas::AddAlias(std::string alias, std::string_view target) {
  aliases_.emplace_back(std::move(alias), std::string(target));
}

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
  std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * size.y * 4, 255);
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSupersample; ++sy)
        for (int sx = 0; sx < kSupersample; ++sx)
          hits += shape((x + (sx + 0.5f) / kSupersample) / size.x, (y + (sy + 0.5f) / kSupersample) / size.y) ? 1 : 0;
      rgba[(static_cast<size_t>(y) * size.x + x) * 4 + 3] =
          static_cast<uint8_t>(hits * 255 / (kSupersample * kSupersample));
    }
  return AddSpritePixels(std::move(name), size, rgba, border);
}

bool SpriteAtlas::AddSpritePixels(std::string name, glm::ivec2 size, const std::vector<uint8_t>& rgba, glm::vec4 border) {
  if (Find(name) || size.x <= 0 || size.y <= 0 || rgba.size() < static_cast<size_t>(size.x) * size.y * 4) return false;
  glm::ivec2 origin;
  if (!Place(size, origin)) return false;
  // Copy, repeating the edge texels into the padding so filtering at the edge sees the edge.
  for (int y = -kPadding; y < size.y + kPadding; ++y)
    for (int x = -kPadding; x < size.x + kPadding; ++x) {
      int sx = std::clamp(x, 0, size.x - 1), sy = std::clamp(y, 0, size.y - 1);
      const uint8_t* src = &rgba[(static_cast<size_t>(sy) * size.x + sx) * 4];
      uint8_t* dst = &pixels_[(static_cast<size_t>(origin.y + y) * width_ + origin.x + x) * 4];
      std::copy(src, src + 4, dst);
    }
  Sprite s;
  s.name = std::move(name);
  s.pixelSize = glm::vec2(size);
  s.border = border;
  s.uv = {float(origin.x) / width_, float(origin.y) / height_, float(origin.x + size.x) / width_,
          float(origin.y + size.y) / height_};
  sprites_.push_back(std::move(s));
  ++version_;
  return true;
}

}  // namespace Engine
