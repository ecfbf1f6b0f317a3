#pragma once
// Text: a string drawn in its object's rectangle.
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/graphic.h"

namespace Engine::Ui {

class Text : public Graphic {
 public:
  Text() {
    color = glm::vec4(0.196f, 0.196f, 0.196f, 1.f);
    raycastTarget = false;  // labels do not swallow taps meant for what lies below
  }

  std::string text;   // UTF-8; "\n" starts a new line
  int fontSize = 14;  // reference units (scaled like everything else)
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;

  // Width and height the text needs at its font size, in reference units (the
  // renderer's glyph metrics when it has installed them, a rough estimate otherwise).
  glm::vec2 PreferredSize() const;

  // The font size the text is drawn at in a box (reference units): its own, or smaller where
  // the text would not fit the box even with its lines broken at spaces. A screen laid out
  // for one phone then fits a narrower or a landscape one, and a long name fits its label.
  float FittedFontSize(glm::vec2 box) const;
  // The size the text takes in the box at its fitted font size, its lines broken to the box.
  glm::vec2 FittedSize(glm::vec2 box) const;
};

}  // namespace Engine::Ui
