#pragma once
// Small records shared by the UI widgets: rectangles, anchors for text and children,
// paddings, and the material reference the renderer resolves.
//
// Coordinates: screen rectangles are in pixels with the origin at the bottom left and y
// up, the same as Input::PointerPosition(). Canvas-space values (anchored positions,
// size deltas, font sizes, paddings) are in reference units that the canvas scales to
// pixels. Only the immediate-mode labels use GUI space (origin top left, y down).
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace Engine::Ui {

// An axis-aligned rectangle given by its bottom-left corner and its size.
struct Rect {
  glm::vec2 min{0.f};
  glm::vec2 size{0.f};

  static Rect FromMinMax(glm::vec2 lo, glm::vec2 hi) { return {glm::min(lo, hi), glm::abs(hi - lo)}; }
  glm::vec2 Max() const { return min + size; }
  glm::vec2 Center() const { return min + size * 0.5f; }
  float Width() const { return size.x; }
  float Height() const { return size.y; }
  // Inside, edges included; an empty rectangle contains nothing.
  bool Contains(glm::vec2 p) const {
    return size.x > 0.f && size.y > 0.f && p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x &&
           p.y <= min.y + size.y;
  }
  // The overlap of two rectangles (size 0 when they do not overlap).
  Rect Intersect(const Rect& other) const {
    const glm::vec2 lo = glm::max(min, other.min);
    const glm::vec2 hi = glm::max(lo, glm::min(Max(), other.Max()));
    return {lo, hi - lo};
  }
  bool operator==(const Rect&) const = default;
};

// Where text sits in its rectangle, and where a layout group puts its children.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// The anchor as fractions of a rectangle: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline glm::vec2 AnchorFraction(TextAnchor anchor) {
  const int i = static_cast<int>(anchor);
  return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

// Space kept free inside a rectangle, in reference units.
struct Padding {
  float left = 0.f;
  float right = 0.f;
  float top = 0.f;
  float bottom = 0.f;
};

// Stencil comparisons as the UI shaders number them (material property "_StencilComp").
enum class StencilCompare : int {
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};
inline constexpr const char* kStencilRefProperty = "_Stencil";       // reference value compared
inline constexpr const char* kStencilCompProperty = "_StencilComp";  // a StencilCompare value

// The drawing material of a UI graphic, as plain data: the renderer maps the name to one
// of its materials (empty = its default UI material) and applies the named properties.
// Copying it is how a graphic gets a material of its own.
struct MaterialRef {
  std::string name;
  std::map<std::string, int> ints;
  std::map<std::string, float> floats;
  std::map<std::string, glm::vec4> colors;

  void SetInt(const std::string& key, int value) { ints[key] = value; }
  int GetInt(const std::string& key, int fallback = 0) const {
    auto it = ints.find(key);
    return it == ints.end() ? fallback : it->second;
  }
  bool HasInt(const std::string& key) const { return ints.count(key) != 0; }
  void SetFloat(const std::string& key, float value) { floats[key] = value; }
  float GetFloat(const std::string& key, float fallback = 0.f) const {
    auto it = floats.find(key);
    return it == floats.end() ? fallback : it->second;
  }
  void SetColor(const std::string& key, glm::vec4 value) { colors[key] = value; }
  glm::vec4 GetColor(const std::string& key, glm::vec4 fallback = glm::vec4(1.f)) const {
    auto it = colors.find(key);
    return it == colors.end() ? fallback : it->second;
  }
  bool operator==(const MaterialRef&) const = default;
};

}  // namespace Engine::Ui
