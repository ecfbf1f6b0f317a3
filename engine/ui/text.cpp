#include "engine/ui/text.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/layout_system.h"

namespace Engine::Ui {

glm::vec2 Text::PreferredSize() const {
  return GetWorld().System<LayoutSystem>().MeasureText(text, static_cast<float>(fontSize), bold);
}

namespace {

bool Fits(glm::vec2 needed, glm::vec2 box) { return needed.x <= box.x * 1.001f && needed.y <= box.y * 1.001f; }

}  // namespace

float Text::FittedFontSize(glm::vec2 box) const {
  const float own = static_cast<float>(fontSize);
  if (text.empty() || own <= 0.f || box.x <= 0.f || box.y <= 0.f) return own;
  const LayoutSystem& layout = GetWorld().System<LayoutSystem>();
  glm::vec2 needed = layout.MeasureText(text, own, bold, box.x);
  if (Fits(needed, box)) return own;
  // Shrinking changes where the lines break, so step down from the straight ratio until the
  // text fits; a few steps do (each at least 4 % smaller).
  float size = own * std::min(box.x / std::max(needed.x, 1e-3f), box.y / std::max(needed.y, 1e-3f));
  for (int step = 0; step < 12; ++step) {
    needed = layout.MeasureText(text, size, bold, box.x);
    if (Fits(needed, box)) break;
    size *= std::min(0.96f, std::min(box.x / needed.x, box.y / needed.y));
  }
  return std::max(size, own * 0.05f);
}

glm::vec2 Text::FittedSize(glm::vec2 box) const {
  return GetWorld().System<LayoutSystem>().MeasureText(text, FittedFontSize(box), bold, box.x);
}

}  // namespace Engine::Ui
