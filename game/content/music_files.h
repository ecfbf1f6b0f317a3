#pragma once
// The game's music, as authored in content/music/: one score a file (the format is
// Engine::Audio::Score's), race.json for the races and screens.json for everything between.
#include <filesystem>

#include "engine/audio/score.h"

namespace TessarinFramework::Game::Scenes {

inline constexpr const char* kRaceMusicFile = "music/race.json";
inline constexpr const char* kScreensMusicFile = "music/screens.json";

struct GameMusic {
  Engine::Audio::Score race;
  Engine::Audio::Score screens;
};

// One score; a ContentError names the file and what is wrong in it.
Engine::Audio::Score LoadScoreFile(const std::filesystem::path& file);
// Both scores of <contentDir>/music/.
GameMusic LoadGameMusic(const std::filesystem::path& contentDir);

}  // namespace TessarinFramework::Game::Scenes
