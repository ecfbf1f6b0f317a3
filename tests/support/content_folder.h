#pragma once
// The game's content/ folder in the source tree, for tests that read the real settings,
// levels and build list.
#include <filesystem>

namespace Engine::Testing {

inline const std::filesystem::path kContent = RACER_CONTENT_DIR;

}  // namespace Engine::Testing
