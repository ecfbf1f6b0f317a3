/*
 * Loads the two music scores from the content folder, turning a file that cannot be opened or
 * parsed into a ContentError.
 */
#include "game/content/music_files.h"

#include <fstream>
#include <sstream>

#include "game/content/content_error.h"

namespace TessarinFramework::Game::Scenes {

Engine::Audio::Score LoadScoreFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Settings::ContentError(file.string() + ": cannot be read (the game's music belongs there)");
  std::ostringstream text;
  text << in.rdbuf();
  Engine::Audio::ScoreResult result = Engine::Audio::ParseScore(text.str());
  if (!result.score) throw Settings::ContentError(file.string() + ": " + result.error);
  return std::move(*result.score);
}

GameMusic LoadGameMusic(const std::filesystem::path& contentDir) {
  // Braced initialisers run left to right, so a fault in the race score is thrown before the
  // screens score is opened.
  return {LoadScoreFile(contentDir / kRaceMusicFile), LoadScoreFile(contentDir / kScreensMusicFile)};
}

}  // namespace TessarinFramework::Game::Scenes
