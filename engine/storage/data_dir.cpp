/*
 * Picks the data folder by trying each source in turn and returning at the first usable one, so
 * the order of the checks is the precedence.
 */
#include "engine/storage/data_dir.h"

#include <cstdlib>

namespace Engine {

namespace {

std::optional<std::string> NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::optional<std::string>& commandLineDir) {
  if (commandLineDir && !commandLineDir->empty()) {
    return *commandLineDir;
  }
  // getenv needs a terminated string, which a string_view does not promise, hence the temporary;
  // the result is a copy and outlives it.
  if (auto dir = NonEmptyEnv(std::string(kDataDirEnvVar).c_str())) {
    return *dir;
  }
  if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / kDataDirAppName;
  }
  if (auto home = NonEmptyEnv("HOME")) {
    return std::filesystem::path(*home) / ".local" / "share" / kDataDirAppName;
  }
  // No home at all (a bare service account): keep the data beside the working folder.
  return std::filesystem::path(".") / kDataDirAppName;
}

}  // namespace Engine
