#pragma once
// The content check behind `racer --validate`: every problem of a content folder in one run,
// one line each ("<file>: <place>: <what>"), in this order: the settings files
// (SceneManagementSettings, GameSettings, UISettings: the first problem of each), the build
// list, the rewards, every model file that cannot be read (models/cars, then models/props),
// then each level file of the build list with all of its problems (see level_check.h). A file that cannot be read at
// all gives one line and the check goes on.
#include <filesystem>
#include <string>
#include <vector>

namespace TessarinFramework::Game::Scenes {

std::vector<std::string> CheckGameContent(const std::filesystem::path& contentDir);

}  // namespace TessarinFramework::Game::Scenes
