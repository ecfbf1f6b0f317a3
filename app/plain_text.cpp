#include "app/plain_text.h"

#include <system_error>

#include "engine/storage/durable_file.h"

namespace Racer {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  // A pipe would block the open, a device never end: only a regular file has a whole.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::string bytes;
  if (Engine::ReadWholeFile(file, bytes) != 0) return std::nullopt;
  return bytes;
}

}  // namespace Racer
