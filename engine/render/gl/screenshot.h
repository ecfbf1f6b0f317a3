#pragma once
// Reading the frame buffer back.
#include <cstdint>
#include <vector>

#include "engine/render/png_writer.h"

namespace Engine::Gl {

// The current read buffer (the frame just drawn) as RGBA8 with the top row first and
// alpha forced to opaque; width and height receive the size read.
std::vector<uint8_t> ReadFramebuffer(int requestedWidth, int requestedHeight, int& width, int& height);

}  // namespace Engine::Gl
