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
};

}  // namespace Engine::Ui
