#include "app/plain_text.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace Racer {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  // A pipe would block the open, a device never end: only a regular file has a whole.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

}  // namespace Racer
