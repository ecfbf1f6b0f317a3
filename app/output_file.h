#pragma once
// Where racer's output files go: every one of them (trace, replay, WAV, screenshots, the sim's
// tables) is checked here before the run starts, so a long run is never lost to a path that
// cannot take its output; a file written whole is replaced by the storage layer's
// ReplaceFileDurably, so what is on disk is the old file or the new one, never half of either.
//
// Only a regular file, or nothing, is written over (the storage layer's rule, for every output). A symbolic link to a
// regular file is followed: its target is written and the link stays. A folder, a device, a pipe or a socket at the
// path is refused: a rename would put a regular file in place of a device node (run as root), and a pipe with no reader
// blocks the run.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Racer {

// How a writer puts its bytes into the file.
enum class OutputWrite {
  InPlace,   // opens the file and writes into it as the run goes (trace, WAV, screenshots)
  Replaced,  // writes a temporary file beside it and renames that over it (WriteWholeFile)
};

// The file output to `path` lands in (the path itself, or where its links lead), or
// "PATH: why it cannot be written" in one line.
std::variant<std::filesystem::path, std::string> OutputTarget(const std::filesystem::path& path);

// Nothing when output to `path` can be written now, else "PATH: why not" in one line. Leaves
// what is at the path as it is.
std::optional<std::string> CheckOutputPath(const std::filesystem::path& path, OutputWrite how);

// Writes `bytes` as the whole file at `path` (see the header comment): nothing, or
// "PATH: why not" in one line, with the old file left as it was.
std::optional<std::string> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace Racer
