#pragma once
// Runs the built racer executable with arguments, as a shell would, and keeps what it printed
// (standard output and standard error together) and its exit code.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace RacerTesting {

struct RunResult {
  int exitCode = -1;  // -1: it did not exit normally, or could not be started
  std::string out;
};

// shellPrefix runs in the same shell first (a limit, an environment variable).
inline RunResult RunRacer(const std::string& arguments, const std::string& shellPrefix = "") {
  const std::string command = shellPrefix + std::string(RACER_BINARY) + " " + arguments + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace RacerTesting
