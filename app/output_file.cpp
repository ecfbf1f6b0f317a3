#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace Racer {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

// The folder a file at `target` lives in.
fs::path FolderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// A new, empty file beside `target` that no other writer uses: this process's id and a
// counter in its name, created exclusively. Returns its descriptor (-1 with errno on failure).
int CreateTemporary(const fs::path& target, fs::path& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Nothing when a temporary file can be made beside `target` (the folder takes new files).
std::optional<std::string> ProbeFolder(const fs::path& target) {
  fs::path temp;
  const int fd = CreateTemporary(target, temp);
  if (fd < 0)
    return target.string() + ": cannot be written (" + Reason(errno) + " in " + FolderOf(target).string() + ")";
  ::close(fd);
  ::unlink(temp.c_str());
  return std::nullopt;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::variant<fs::path, std::string> OutputTarget(const fs::path& path) {
  std::error_code ec;
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    target = fs::canonical(path, ec);
    if (ec) return path.string() + ": is a link to nothing that can be written (" + ec.message() + ")";
  }
  const fs::file_status status = fs::status(target, ec);
  switch (status.type()) {
    case fs::file_type::regular:
      return target;
    case fs::file_type::not_found:
      if (!fs::is_directory(FolderOf(target), ec))
        return path.string() + ": the folder " + FolderOf(target).string() + " does not exist";
      return target;
    case fs::file_type::directory:
      return path.string() + ": is a folder, not a file";
    case fs::file_type::none:
      return path.string() + ": cannot be examined (" + ec.message() + ")";
    default:
      return path.string() + ": is not a regular file (a device, a pipe or a socket); give a file path";
  }
}

std::optional<std::string> CheckOutputPath(const fs::path& path, OutputWrite how) {
  auto target = OutputTarget(path);
  if (auto* error = std::get_if<std::string>(&target)) return *error;
  const fs::path& file = std::get<fs::path>(target);
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  if (exists && ::access(file.c_str(), W_OK) != 0) return path.string() + ": cannot be written (" + Reason(errno) + ")";
  // A new file, and every replaced one, is made in the folder.
  if (!exists || how == OutputWrite::Replaced) return ProbeFolder(file);
  return std::nullopt;
}

std::optional<std::string> WriteWholeFile(const fs::path& path, std::string_view bytes) {
  auto target = OutputTarget(path);
  if (auto* error = std::get_if<std::string>(&target)) return *error;
  const fs::path& file = std::get<fs::path>(target);
  fs::path temp;
  const int fd = CreateTemporary(file, temp);
  if (fd < 0) return path.string() + ": cannot be written (" + Reason(errno) + " in " + FolderOf(file).string() + ")";
  // A replaced file keeps who may read it.
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  // Without the sync the rename may reach the disk before the bytes do.
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temp.c_str(), file.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (written) return std::nullopt;
  ::unlink(temp.c_str());
  return path.string() + ": cannot be written (" + Reason(error) + ")";
}

}  // namespace Racer
