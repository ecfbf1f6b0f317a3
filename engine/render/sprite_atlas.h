#pragma once
// SpriteAtlas: the built-in sprites, drawn procedurally into one RGBA image.
//
// UI images and textured materials name a sprite; the GL back-end uploads the image once
// and samples it. Sprites are white shapes with smooth alpha edges, tinted by the image
// colour. Sprites with a border are drawn nine-sliced: the border (in pixels of the sprite)
// keeps its size and the middle stretches.
//
// Built-in names: "White", "RoundedRect" (alias "UISprite", "Background", "Panel"),
// "Pill" (alias "Bar"), "Circle" (alias "Knob"), "Ring", "SoftCircle" (alias "Particle"),
// "Arrow", "Chevron", "Check", "Star", "Triangle"; pictures of 128 px for the game's screens:
// "Wheel", "Bolt", "Helmet", "Flag", "Trophy", "CarSide".
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct Sprite {
  std::string name;
  glm::vec4 uv{0.f};         // uv of the bottom-left corner (x, y) and top-right corner (z, w)
  glm::vec2 pixelSize{0.f};  // size in atlas pixels
  glm::vec4 border{0.f};     // nine-slice border in pixels: left, bottom, right, top
  bool HasBorder() const { return border != glm::vec4(0.f); }
};

class SpriteAtlas {
 public:
  // An atlas with the built-in sprites. Their pixels are drawn once in a process and copied
  // by every atlas made after.
  SpriteAtlas();
  // Draws the next piece (a sprite, or rows of a larger picture) of the built-in sprites no
  // atlas has drawn yet, so that a later atlas only copies it; false once all are drawn. A start in short steps calls
  // it a step at a time instead of drawing them all in the step that makes the first atlas.
  static bool DrawNextBuiltInAhead();

  // The sprite of a name or alias; nullptr when unknown.
  const Sprite* Find(std::string_view name) const;
  // The plain white sprite (drawn for an image without a sprite).
  const Sprite& White() const { return sprites_.front(); }
  // Every sprite's name (aliases excluded), in atlas order.
  std::vector<std::string> Names() const;

  // Coverage of a shape as a function of a point in 0..1 x 0..1 (y up): 1 inside, 0 outside.
  using Shape = std::function<bool(float x, float y)>;
  // Draws a new sprite of the given pixel size (antialiased by supersampling); false when
  // the atlas is full or the name is taken.
  bool AddSprite(std::string name, glm::ivec2 size, const Shape& shape, glm::vec4 border = glm::vec4(0.f));
  // Adds a sprite from RGBA pixels (row 0 at the bottom); false when full or taken.
  bool AddSpritePixels(std::string name, glm::ivec2 size, const std::vector<uint8_t>& rgba,
                       glm::vec4 border = glm::vec4(0.f));
  // Another name for an existing sprite.
  void AddAlias(std::string alias, std::string_view target);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGBA8 pixels, row 0 at v = 0.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Bumped whenever pixels change (the GL copy is refreshed then).
  uint64_t Version() const { return version_; }

 private:
  bool Place(glm::ivec2 size, glm::ivec2& origin);

  int width_ = 512;
  int height_ = 512;
  std::vector<uint8_t> pixels_;
  std::deque<Sprite> sprites_;  // a deque keeps Find() results valid as sprites are added
  std::vector<std::pair<std::string, std::string>> aliases_;
  glm::ivec2 cursor_{0};  // shelf packer: next free x and the shelf's bottom y
  int shelfHeight_ = 0;
  uint64_t version_ = 1;
};

}  // namespace Engine
