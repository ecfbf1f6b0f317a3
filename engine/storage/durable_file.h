#pragma once
// Whole-file reads and crash-safe replacement of small files, for the stores in this folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Reads the whole file at path into bytes. Returns 0 or an errno value.
int ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
// Writes all of data to a new file at path and forces it to disk. Returns 0 or an errno value.
int WriteFileDurably(const std::filesystem::path& path, std::string_view data);
// Makes a finished rename in folder durable. Best effort: some file systems refuse it.
void SyncFolder(const std::filesystem::path& folder);
// Replaces file with data: written to a temporary file of this process and this call beside
// it, forced to disk, then renamed over file, so a reader (or a crash) sees the old or the new
// content whole, and two writers never share a temporary file. Returns 0 or an errno value.
int ReplaceFileDurably(const std::filesystem::path& file, std::string_view data);
// The text of an errno value.
std::string ErrnoText(int error);

}  // namespace Engine
