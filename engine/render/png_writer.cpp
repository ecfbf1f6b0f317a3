#include "engine/render/png_writer.h"

#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  // Light compression: screenshots are written inside a frame; for rendered frames the default
  // setting takes about twice as long for files of about the same size.
  stbi_write_png_compression_level = 2;
  stbi_write_force_png_filter = 4;  // Paeth on every row: no trial of all five filters per row
  // The library's own file writer ignores what fwrite and fclose say, so a full disk would pass
  // for a written picture: the bytes come through a callback that checks them.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  struct Sink {
    std::FILE* file;
    bool written;
  } sink{file, true};
  const auto put = [](void* context, void* data, int size) {
    auto* out = static_cast<Sink*>(context);
    const size_t bytes = static_cast<size_t>(size);
    if (out->written && std::fwrite(data, 1, bytes, out->file) != bytes) out->written = false;
  };
  const bool encoded = stbi_write_png_to_func(put, &sink, width, height, 4, rgba.data(), width * 4) != 0;
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  return encoded && sink.written && flushed && closed;
}

}  // namespace Engine
