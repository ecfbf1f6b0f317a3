#pragma once
// PNG output for screenshots and debugging images.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// Writes RGBA8 pixels (top row first) as a PNG; false when the file cannot be written or
// the buffer is smaller than width x height x 4.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace Engine
