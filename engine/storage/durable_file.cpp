/*
 * Replaces files so that a reader finds the old content or the new, not a half-written mix.
 * ReplaceFileDurably resolves the real target, writes and syncs a temporary file beside it,
 * renames it over the target and then syncs the folder; that order is what makes the result last.
 * Temporary names carry the writer's process id, which lets the clean-up tell leftovers from
 * writes still under way.
 */
#include "engine/storage/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <system_error>

namespace Engine {

namespace fs = std::filesystem;

namespace {

fs::path FolderHolding(const fs::path& file) {
  const fs::path parent = file.parent_path();
  // A bare name such as "prefs.json" has no parent, and an empty path cannot be opened as a
  // folder.
  return parent.empty() ? fs::path(".") : parent;
}

std::string QuotedPath(const fs::path& path) { return "'" + path.string() + "'"; }

constexpr std::string_view kTemporaryMark = ".tmp-";

// The process id in a temporary file's name ("<file>.tmp-<pid>-<n>"), or 0 when name is not
// one of file's.
pid_t WriterOf(const std::string& name, const std::string& file) {
  const std::string prefix = file + std::string(kTemporaryMark);
  if (!name.starts_with(prefix)) return 0;
  const std::string rest = name.substr(prefix.size());
  const auto dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos) return 0;
  pid_t pid = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    // The bound is tested before multiplying, so pid reaches at most 1000000009 and fits 32 bits.
    if (!std::isdigit(static_cast<unsigned char>(rest[i])) || pid > 100000000) return 0;
    pid = pid * 10 + (rest[i] - '0');
  }
  return pid;
}

// Signal 0 delivers nothing and only tests for the process. EPERM means it exists under another
// user, so only ESRCH counts as gone.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Creates temp afresh for writing. A file already under a writer's own name is one a write of
// the same name left behind (a failed write, or a dead process whose id came round again).
int CreateTemporary(const fs::path& temp) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0)
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd;
}

// Writes all of data to fd and forces it to disk. Returns 0 or an errno value.
int WriteDurably(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  // Without fsync the rename may reach the disk before the data, and a power cut would leave
  // an empty file under the real name.
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

int ReadWholeFile(const fs::path& path, std::string& bytes) {
  // O_NONBLOCK keeps the open from hanging on a pipe that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  int error = 0;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (n == 0) break;
    // Appends: what bytes held before stays, and after an error so does the part already read.
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return error;
}

// Makes a rename in the folder last through a power cut. Best effort: failures are not reported.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

fs::path TemporaryFileFor(const fs::path& file) {
  static std::atomic<unsigned> given{0};
  fs::path temp = file;
  // The process id separates processes and the atomic counter separates threads and repeated
  // writes.
  temp += std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(given.fetch_add(1));
  return temp;
}

void RemoveAbandonedTemporaryFiles(const fs::path& file) {
  std::error_code ec;
  const std::string name = file.filename().string();
  for (const auto& entry : fs::directory_iterator(FolderHolding(file), ec)) {
    const std::string entryName = entry.path().filename().string();
    // WriterOf gives 0 for foreign names, and kill with 0 would address the whole process group,
    // hence the test for above 0.
    if (const pid_t writer = WriterOf(entryName, name); writer > 0 && ProcessIsGone(writer)) {
      fs::remove(entry.path(), ec);
    } else if (entryName == name + ".tmp") {
      // A plain ".tmp" name holds no process id, so age decides: under a minute, it may still be
      // in use.
      const auto age = fs::file_time_type::clock::now() - fs::last_write_time(entry, ec);
      if (!ec && age > std::chrono::minutes(1)) fs::remove(entry.path(), ec);
    }
  }
}

std::variant<fs::path, std::string> ReplacementTarget(const fs::path& path) {
  std::error_code ec;
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    // Follows the link to its end; renaming over the link itself would replace the link and leave
    // the real file unchanged.
    target = fs::canonical(path, ec);
    if (ec) return "is a link to nothing that can be written (" + ec.message() + ")";
  }
  const fs::file_status status = fs::status(target, ec);
  switch (status.type()) {
    case fs::file_type::regular:
      return target;
    case fs::file_type::not_found:
      // A missing file is fine, since the rename creates it, but its folder must exist.
      if (!fs::is_directory(FolderHolding(target), ec))
        return "the folder " + FolderHolding(target).string() + " does not exist";
      return target;
    case fs::file_type::directory:
      return std::string("is a folder, not a file");
    case fs::file_type::none:
      return "cannot be examined (" + ec.message() + ")";
    default:
      return std::string("is not a regular file (a device, a pipe or a socket)");
  }
}

std::optional<std::string> ReplaceFileDurably(const fs::path& path, std::string_view data, const fs::path& temp) {
  auto target = ReplacementTarget(path);
  if (auto* refusal = std::get_if<std::string>(&target)) return *refusal;
  const fs::path& file = std::get<fs::path>(target);
  // The caller's temp is used only when path is not a link. A link's target may lie on another
  // file system, where rename fails, so a name beside the target is made.
  const fs::path through = temp.empty() || file != path ? TemporaryFileFor(file) : temp;
  const int fd = CreateTemporary(through);
  if (fd < 0) return "writing " + QuotedPath(through) + " failed: " + ErrnoText(errno);
  // A replaced file keeps who may read it.
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  int error = WriteDurably(fd, data);
  // close can report a late write error; an earlier error takes precedence.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(through.c_str());
    return "writing " + QuotedPath(through) + " failed: " + ErrnoText(error);
  }
  if (::rename(through.c_str(), file.c_str()) != 0) {
    // Saved at once, because unlink may overwrite errno.
    error = errno;
    ::unlink(through.c_str());
    return "renaming " + QuotedPath(through) + " to " + QuotedPath(file) + " failed: " + ErrnoText(error);
  }
  SyncFolder(FolderHolding(file));
  return std::nullopt;
}

}  // namespace Engine
