#include "engine/render/gl/screenshot.h"

#include <algorithm>

#include "engine/render/gl/gl_api.h"

namespace Engine::Gl {

std::vector<uint8_t> ReadFramebuffer(int requestedWidth, int requestedHeight, int& width, int& height) {
  width = std::max(0, requestedWidth);
  height = std::max(0, requestedHeight);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  if (pixels.empty()) return pixels;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom to top; image files run top to bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row, pixels.begin() + (height - 1 - y) * row);
  // The blend leaves alpha below one where transparent things were drawn; a screenshot
  // shows what the window shows, which is opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

}  // namespace Engine::Gl
