#pragma once
// Whole-file reads and crash-safe replacement of small files: the one way this program
// replaces a file whole (stored settings, named records, the command line's outputs).
//
// A replacement writes a temporary file beside the file, forces it to disk and renames it over
// the file, so a reader (or a crash) sees the old or the new content whole. Every temporary
// file is named "<file>.tmp-<pid>-<n>", n counting the names this process has given out, so no
// two writers (processes, or objects within one) ever share one, and one left by a writer that
// is no longer running can be told by its name.
//
// Only a regular file, or nothing, is replaced. A symbolic link to a regular file is followed:
// its target is replaced and the link stays. A folder, a device, a pipe, a socket or a link to
// nothing is refused: a rename would put a regular file in place of a device node (run as
// root), and a pipe with no reader blocks its writer.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

// Reads the whole file at path into bytes. Returns 0 or an errno value.
int ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
// Makes a finished rename in folder durable. Best effort: some file systems refuse it.
void SyncFolder(const std::filesystem::path& folder);
// The text of an errno value.
std::string ErrnoText(int error);

// A temporary file name beside file that is this process's own (see above).
std::filesystem::path TemporaryFileFor(const std::filesystem::path& file);
// Removes the temporary files beside file that only a replacement which never finished leaves:
// those named for a process no longer running, and "<file>.tmp" (the one name every writer
// once shared) once it is a minute old. A live writer's temporary file is its own.
void RemoveAbandonedTemporaryFiles(const std::filesystem::path& file);

// The file a replacement of path writes (path itself, or the regular file its links lead to),
// or why path cannot be replaced, in words that follow the path ("is a folder, not a file").
std::variant<std::filesystem::path, std::string> ReplacementTarget(const std::filesystem::path& path);

// Replaces the file at path (its ReplacementTarget) with data; a replaced file keeps its
// permissions. The temporary file is temp when given (a writer's own name from
// TemporaryFileFor(path)), else a new one; a link's target is written through one beside it.
// Nothing, or why not in words that follow the path; the old file is then left as it was and
// no temporary file remains.
std::optional<std::string> ReplaceFileDurably(const std::filesystem::path& path, std::string_view data,
                                              const std::filesystem::path& temp = {});

}  // namespace Engine
