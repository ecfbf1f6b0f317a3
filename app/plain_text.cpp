/*
 * Reads a file in binary mode, so bytes stay unchanged; an empty file gives an empty string, not
 * nothing.
 */
#include "app/plain_text.h"

#include <fstream>
#include <sstream>

namespace Racer {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

}  // namespace Racer
