#pragma once
// XvfbServer: a private virtual X display for a test or benchmark run. It picks a free
// display number near :200 + pid % 50, starts Xvfb on it, waits for its socket, and stops
// it again in the destructor. When Xvfb is missing or will not start, Error() says why, so
// the caller can skip with that message.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace RacerTesting {

class XvfbServer {
 public:
  // Starts the server; check Running() (or Error()) afterwards.
  explicit XvfbServer(const std::string& screen = "1280x1024x24") { Start(screen); }
  ~XvfbServer() { Stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return pid_ > 0; }
  // ":<n>", the value for DISPLAY.
  const std::string& Display() const { return display_; }
  // Why the server is not running (empty while it runs).
  const std::string& Error() const { return error_; }
  // The start of a shell line that runs `program` on this display. Leak checks are off there:
  // the GL driver and the X client libraries keep allocations until the process ends (our own
  // code's leaks are checked by the headless runs).
  std::string CommandFor(const std::string& program) const {
    return "DISPLAY=" + display_ + " ASAN_OPTIONS=detect_leaks=0 " + program;
  }

  // The path of an executable named name on PATH, or empty.
  static std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
      const size_t end = dirs.find(':', start);
      const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return {};
  }

 private:
  void Start(const std::string& screen) {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
      error_ = "Xvfb is not installed (scripts/install-deps.sh installs it), so no display can be started";
      return;
    }
    const int base = 200 + static_cast<int>(::getpid() % 50);
    for (int attempt = 0; attempt < 40; ++attempt) {
      const int number = base + attempt;
      // A lock file or socket means another server owns (or owned) the number.
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
          std::filesystem::exists(SocketPath(number)))
        continue;
      if (Launch(xvfb, number, screen)) return;
    }
    if (error_.empty())
      error_ = "no free display number found for Xvfb between :" + std::to_string(base) +
               " and :" + std::to_string(base + 39);
  }

  static std::string SocketPath(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

  bool Launch(const std::string& xvfb, int number, const std::string& screen) {
    const std::string name = ":" + std::to_string(number);
    const pid_t pid = ::fork();
    if (pid < 0) {
      error_ = "fork failed, so Xvfb cannot be started";
      return false;
    }
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
      }
      ::execl(xvfb.c_str(), "Xvfb", name.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The server is ready once its socket exists; give up after 15 s or when it exits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        error_ = "Xvfb exited at once on display " + name + " (status " + std::to_string(status) + ")";
        return false;
      }
      if (std::filesystem::exists(SocketPath(number))) {
        pid_ = pid;
        display_ = name;
        error_.clear();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    error_ = "Xvfb did not open display " + name + " within 15 s";
    return false;
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace RacerTesting
