// PNG files: a written picture is a whole file, and a write that fails is said to have failed.
#include "engine/render/png_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Engine {
namespace {

TEST(PngWriterTest, APictureIsWrittenWholeAndAFailedWriteIsAFailure) {
  const std::vector<uint8_t> pixels(8 * 4 * 4, 200);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("racer_png_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(WritePng(file.string(), 8, 4, pixels));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
  // The device takes the open and refuses every byte: not a picture.
  EXPECT_FALSE(WritePng("/dev/full", 8, 4, pixels));
  EXPECT_FALSE(WritePng("/nonexistent/folder/shot.png", 8, 4, pixels));
  EXPECT_FALSE(WritePng(file.string(), 8, 4, std::vector<uint8_t>(10)));  // too few pixels
}

}  // namespace
}  // namespace Engine
