#pragma once
// How the app's tests run the built racer (and ffmpeg, ffprobe, a shell line beside it): as a
// shell would, keeping what it printed (standard output and standard error together) and its
// exit code, with its writing bounded and its files cleaned.
//
//   - Bounded: no file a run writes may grow past kOutputFileBound (RLIMIT_FSIZE, which what the
//     run starts inherits: the video encoder too). A run gone wrong that renders on and on (a
//     WAV, a video, a trace of a race that never ends) is stopped there instead of filling the
//     disk, and the test fails saying so. It leaves no core file either.
//   - Cleaned: ScratchFolder is a folder of the test's own under the temporary folder, removed
//     when the test leaves it however it leaves (a failed assertion returns early).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace RacerTesting {

// The largest file a run started by a test may write. The largest a test needs is the WAV of a
// race from its countdown to the reward screen's end (about 70 s of 48 kHz stereo: 13 MB); 64 MiB
// leaves room for that five times over.
inline constexpr rlim_t kOutputFileBound = rlim_t{64} << 20;

struct RunResult {
  int exitCode = -1;  // -1: it did not exit normally, or could not be started
  std::string out;
  bool hitFileBound = false;  // it was stopped for writing a file past its bound
};

namespace Detail {

// In the child, after fork: the bounds, then the shell running the command (only calls that
// are safe between fork and exec).
[[noreturn]] inline void ExecBounded(const char* command, rlim_t fileBound) {
  const rlimit files{fileBound, fileBound};
  ::setrlimit(RLIMIT_FSIZE, &files);
  const rlimit core{0, 0};
  ::setrlimit(RLIMIT_CORE, &core);
  ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  ::_exit(127);
}

// Whether a wait status says the bound stopped the run: the process itself killed by SIGXFSZ,
// or the shell that ran it telling so (128 + the signal).
inline bool StoppedByFileBound(int status) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) ||
         (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGXFSZ);
}

inline std::string FileBoundMessage(const std::string& command, rlim_t fileBound) {
  return "the run was stopped: it wrote a file past the " + std::to_string(fileBound >> 10) +
         " KiB that a test's run may write (RLIMIT_FSIZE; a run that does not end, or an output "
         "grown far past what the test needs): " +
         command;
}

// Fills in a result from a wait status; a stop by the bound fails the test, saying so.
inline void Finish(int status, const std::string& command, rlim_t fileBound, RunResult& result) {
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!StoppedByFileBound(status)) return;
  result.hitFileBound = true;
  result.exitCode = -1;
  const std::string message = FileBoundMessage(command, fileBound);
  result.out += "\n" + message + "\n";
  ADD_FAILURE() << message;
}

}  // namespace Detail

// Runs a shell command line, bounded; what it printed and its exit code.
inline RunResult RunCommand(const std::string& command, rlim_t fileBound = kOutputFileBound) {
  RunResult result;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    Detail::ExecBounded(command.c_str(), fileBound);
  }
  ::close(pipeEnds[1]);
  if (pid < 0) {
    ::close(pipeEnds[0]);
    return result;
  }
  std::array<char, 4096> buffer;
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer.data(), buffer.size())) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.out.append(buffer.data(), static_cast<size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  Detail::Finish(status, command, fileBound, result);
  return result;
}

// Runs the built racer with arguments; shellPrefix runs in the same shell first (a limit, an
// environment variable).
inline RunResult RunRacer(const std::string& arguments, const std::string& shellPrefix = "",
                          rlim_t fileBound = kOutputFileBound) {
  return RunCommand(shellPrefix + std::string(RACER_BINARY) + " " + arguments, fileBound);
}

// A command run by the shell in the background, bounded as RunCommand's, what it prints into a
// file. It runs in a process group of its own: the end of the object ends the whole run (the
// shell and what it started) unless it exited first. A stop by the bound fails the test and is
// told at the end of the output file too.
class BackgroundCommand {
 public:
  BackgroundCommand(const std::string& command, const std::filesystem::path& output,
                    rlim_t fileBound = kOutputFileBound)
      : command_(command), output_(output), fileBound_(fileBound) {
    const std::string line = command + " > '" + output.string() + "' 2>&1";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      Detail::ExecBounded(line.c_str(), fileBound);
    }
    if (pid_ > 0) ::setpgid(pid_, pid_);  // also here, so the group exists before any kill
  }
  BackgroundCommand(const BackgroundCommand&) = delete;
  BackgroundCommand& operator=(const BackgroundCommand&) = delete;
  ~BackgroundCommand() {
    if (pid_ > 0 && !exited_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code once it ended within the time (-1: it did not exit normally), else nothing.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && !exited_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        RunResult result;
        Detail::Finish(status, command_, fileBound_, result);
        if (result.hitFileBound) std::ofstream(output_, std::ios::app) << result.out;
        code_ = result.exitCode;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exited_ ? std::optional<int>(code_) : std::nullopt;
  }

 private:
  std::string command_;
  std::filesystem::path output_;
  rlim_t fileBound_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int code_ = -1;
};

// A folder of the test's own under the temporary folder ("<what>_<pid>_<n>"), made empty and
// removed with everything in it when the object goes, unless the environment variable
// `keepVariable` is set (to look at what a run wrote).
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& what, const char* keepVariable = "RACER_KEEP_TEST_FILES")
      : keepVariable_(keepVariable) {
    static int made = 0;
    path_ = std::filesystem::temp_directory_path() /
            (what + "_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    if (!std::getenv(keepVariable_)) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  const char* keepVariable_;
  std::filesystem::path path_;
};

}  // namespace RacerTesting
