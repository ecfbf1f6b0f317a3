#pragma once
// Light: a directional light shining along its object's forward axis (+Z).
//
// The renderer lights Lit materials with the first active, enabled Light it finds plus the
// active scene's ambient colour; without a Light it uses a fixed sun from above and ahead.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Engine {

class Light : public Component {
 public:
  // Colour of the light. = white
  glm::vec4 Color() const { return color_; }
  void SetColor(glm::vec4 color) { color_ = color; }
  // Multiplier of the colour. = 1
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity < 0.f ? 0.f : intensity; }

 private:
  glm::vec4 color_{1.f};
  float intensity_ = 1.f;
};

}  // namespace Engine
