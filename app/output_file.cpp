#include "app/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/storage/durable_file.h"

namespace Racer {

namespace fs = std::filesystem;

namespace {

// Nothing when a temporary file can be made beside `target` (the folder takes new files).
std::optional<std::string> ProbeFolder(const fs::path& target) {
  const fs::path temp = Engine::TemporaryFileFor(target);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    return target.string() + ": cannot be written (" + Engine::ErrnoText(errno) + " in " + folder.string() + ")";
  }
  ::close(fd);
  ::unlink(temp.c_str());
  return std::nullopt;
}

}  // namespace

std::variant<fs::path, std::string> OutputTarget(const fs::path& path) {
  auto target = Engine::ReplacementTarget(path);
  if (auto* refusal = std::get_if<std::string>(&target)) return path.string() + ": " + *refusal;
  return std::get<fs::path>(target);
}

std::optional<std::string> CheckOutputPath(const fs::path& path, OutputWrite how) {
  auto target = OutputTarget(path);
  if (auto* error = std::get_if<std::string>(&target)) return *error;
  const fs::path& file = std::get<fs::path>(target);
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  if (exists && ::access(file.c_str(), W_OK) != 0)
    return path.string() + ": cannot be written (" + Engine::ErrnoText(errno) + ")";
  // A new file, and every replaced one, is made in the folder.
  if (!exists || how == OutputWrite::Replaced) return ProbeFolder(file);
  return std::nullopt;
}

std::optional<std::string> WriteWholeFile(const fs::path& path, std::string_view bytes) {
  // Checked here too for the refusal in the command line's words; the engine holds to the same rule.
  auto target = OutputTarget(path);
  if (auto* error = std::get_if<std::string>(&target)) return *error;
  if (auto failure = Engine::ReplaceFileDurably(std::get<fs::path>(target), bytes))
    return path.string() + ": cannot be written (" + *failure + ")";
  return std::nullopt;
}

}  // namespace Racer
